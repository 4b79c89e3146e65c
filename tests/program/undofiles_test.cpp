// Undo and Redo by their keys with no menu ever opened, and with the object list shown; a
// drawing of every kind saved, closed, opened again and found the same.
#include <QDir>
#include <QFile>
#include <algorithm>

#include "common/findchild.h"
#include "editor/tickelements.h"
#include "items/hatch.h"
#include "program/program_fixture.h"

namespace zeph::testing {
namespace {

class UndoFilesTest : public ProgramTest {
 protected:
  // An item as the file keeps it: its kind, its geometry through the getters of its kind, its
  // colour, object, group, text and hatch.
  static std::string Describe(const CDrawItem* item) {
    const auto point = [](int x, int y) {
      return " " + std::to_string(x) + "," + std::to_string(y);
    };
    const int type = item->GetType();
    std::string text = std::to_string(type);
    int x = 0;
    int y = 0;
    switch (type) {
      case kItemLine:
      case kItemArc:
      case kItemDimension:
      case kItemBezier:
      case kItemEllipseArc:
        text += point(StartOf(item).x, StartOf(item).y) + point(EndOf(item).x, EndOf(item).y);
        break;
      case kItemCircle:
        item->GetCentre(x, y);
        text += point(x, y) + " r " + std::to_string(item->GetRadius());
        break;
      case kItemEllipse: {
        int a = 0;
        int b = 0;
        item->GetCentre(x, y);
        item->GetSemiAxes(a, b);
        text += point(x, y) + point(a, b);
        break;
      }
      case kItemText:
        item->GetPosition(x, y);
        text += point(x, y) + " \"" + item->GetText().toStdString() + "\"";
        break;
      default:
        break;
    }
    text += " colour " + std::to_string(item->GetColour()) + " object " +
            std::to_string(item->GetObjectNumber()) + " group " +
            std::to_string(item->GetGroupNumber());
    if (type == kItemFill && item->GetHatchPattern() != nullptr &&
        item->GetHatchPattern()->GetNumber() >= 0) {
      text += " hatch " + std::to_string(item->GetHatchPattern()->GetNumber());
    }
    return text;
  }
  // The file keeps the items kind by kind, fills first: the drawing compared as a set.
  std::vector<std::string> DescribeDrawing() {
    std::vector<std::string> items;
    for (int i = 0; i < Count(); ++i) items.push_back(Describe(Item(i)));
    std::sort(items.begin(), items.end());
    return items;
  }
  CTickElements* ObjectList() { return zeph::testing::FindChildOfType<CTickElements>(View()); }
};

TEST_F(UndoFilesTest, UndoAndRedoByTheirKeysWithNoMenuOpened) {
  StartProgram();
  CreateDrawing();
  PickTool(kToolNewLine);
  Click({100, 100});
  for (int i = 1; i <= 4; ++i) Click({100 + 60 * i, 100 + (i % 2) * 60});
  ASSERT_EQ(Count(), 4);
  const std::vector<std::string> drawn = DescribeDrawing();
  for (int i = 1; i <= 4; ++i) {
    KeyOnFocus(Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(Count(), 4 - i) << "after Ctrl+Z number " << i;
  }
  for (int i = 1; i <= 4; ++i) {
    KeyOnFocus(Qt::Key_Y, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(Count(), i) << "after Ctrl+Y number " << i;
  }
  EXPECT_EQ(DescribeDrawing(), drawn);
}

TEST_F(UndoFilesTest, CtrlZWhileACornerWaitsForItsSizeTakesBackThatCornerOnly) {
  StartProgram();
  CreateDrawing();
  // Two lines meeting at (300, 250); the second is a step of its own before the corner, which
  // the Undo must leave alone.
  ASSERT_NE(DrawLine({100, 250}, {300, 250}), nullptr);
  ASSERT_NE(DrawLine({300, 250}, {300, 100}), nullptr);
  const std::vector<std::string> drawn = DescribeDrawing();
  PickTool(kToolCorner, 0);
  Click({298, 248});
  MoveTo(&Window(), {270, 220});
  Settle();
  ASSERT_NE(Window().GetClickStep(), 0) << "the corner waits for its size";
  ASSERT_NE(DescribeDrawing(), drawn) << "the lines are cut back while the size is chosen";
  KeyOnFocus(Qt::Key_Z, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(Window().GetClickStep(), 0);
  EXPECT_EQ(DescribeDrawing(), drawn) << "the rectangle and the line as they were";
  MoveTo(&Window(), {600, 400});
  Settle(50);
  const QImage shown = DrawingScreen();
  App().RefreshDrawing();
  Settle(100);
  EXPECT_EQ(shown, DrawingScreen()) << "no corner left on the screen";
  // The next corner starts afresh and is a step of its own.
  Click({298, 248});
  Drag({288, 248}, {270, 248});
  ASSERT_EQ(ItemsOfKind(kItemArc).size(), 1U);
  const std::vector<std::string> cornered = DescribeDrawing();
  KeyOnFocus(Qt::Key_Z, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(DescribeDrawing(), drawn);
  KeyOnFocus(Qt::Key_Y, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(DescribeDrawing(), cornered);
}

TEST_F(UndoFilesTest, CtrlZDuringAMoveDragPutsTheItemBackAndEndsTheDrag) {
  StartProgram();
  CreateDrawing();
  ASSERT_NE(DrawLine({100, 100}, {300, 100}), nullptr);
  ASSERT_NE(DrawLine({100, 200}, {300, 200}), nullptr);
  const std::vector<std::string> drawn = DescribeDrawing();
  PickTool(kToolMove, 0);
  MoveTo(&Window(), {200, 200});
  PressAt(&Window(), {200, 200});
  MoveTo(&Window(), {220, 250});
  MoveTo(&Window(), {240, 300});
  Settle();
  ASSERT_NE(DescribeDrawing(), drawn) << "the drag moves the line";
  KeyOnFocus(Qt::Key_Z, Qt::ControlModifier);
  Settle();
  ReleaseAt(&Window(), {240, 300});
  Settle();
  EXPECT_EQ(Window().GetClickStep(), 0);
  EXPECT_EQ(DescribeDrawing(), drawn) << "both lines where they were";
  MoveTo(&Window(), {600, 400});
  Settle(50);
  const QImage shown = DrawingScreen();
  App().RefreshDrawing();
  Settle(100);
  EXPECT_EQ(shown, DrawingScreen()) << "no moving line left on the screen";
  // The earlier line is still there to be taken back by the next Ctrl+Z.
  KeyOnFocus(Qt::Key_Z, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(Count(), 1);
  KeyOnFocus(Qt::Key_Y, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(DescribeDrawing(), drawn);
}

TEST_F(UndoFilesTest, UndoAndRedoRefillTheObjectListShown) {
  StartProgram();
  CreateDrawing();
  DrawLine({100, 100}, {300, 100});
  // A copy goes into an object of its own.
  PickTool(kToolCopy);
  Click({200, 100});
  PressPromptButton(kIdPromptOK);
  Drag({300, 100}, {300, 200});
  ASSERT_EQ(Count(), 2);
  ASSERT_NE(Item(0)->GetObjectNumber(), Item(1)->GetObjectNumber());

  PickTool(kToolDelete);
  ASSERT_NE(ObjectList(), nullptr);
  ASSERT_TRUE(ObjectList()->isVisible());
  EXPECT_EQ(ObjectList()->GetRowCount(), 2);
  KeyOnFocus(Qt::Key_Z, Qt::ControlModifier);
  Settle();
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(ObjectList()->GetRowCount(), 1) << "the undone copy's object has gone from the list";
  KeyOnFocus(Qt::Key_Y, Qt::ControlModifier);
  Settle();
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(ObjectList()->GetRowCount(), 2) << "the redone copy's object is back";
}

// The object list shows the choice as it is after an undo or a redo, and when it is shown
// again: an object brought back by Ctrl+Z is listed, objects whose items stay chosen stay
// ticked (one click un-chooses them), and a list shown again shows no tick of an earlier choice.
TEST_F(UndoFilesTest, TheObjectListShowsTheChoiceAsItIsAfterAnUndoAndWhenShownAgain) {
  StartProgram();
  CreateDrawing();
  ASSERT_NE(DrawLine({100, 100}, {300, 100}), nullptr);
  // Two copies, each an object of its own.
  for (const int y : {200, 300}) {
    PickTool(kToolCopy);
    Click({200, 100});
    PressPromptButton(kIdPromptOK);
    Drag({300, 100}, {300, y});
  }
  ASSERT_EQ(Count(), 3);
  ASSERT_EQ(Doc().GetObjectCount(), 3);
  const auto tickRow = [this](int row) {
    CTickElements* list = ObjectList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    MoveTo(list, list->RowPoint(row));
    ClickAt(list, list->RowPoint(row));
    Settle();
  };
  const auto ticks = [this] {
    std::vector<int> found;
    for (int row = 0; row < Doc().GetObjectCount(); ++row)
      found.push_back(Doc().GetObjectTick(row));
    return found;
  };
  // What the list shows on the screen is what it draws afresh.
  const auto expectListIsARedraw = [this](const QString& what) {
    CTickElements* list = ObjectList();
    ASSERT_NE(list, nullptr);
    const QImage shown = list->grab().toImage();
    list->Invalidate();
    list->UpdateWindow();
    const QImage fresh = list->grab().toImage();
    EXPECT_EQ(ComparePictures(shown, fresh, QStringLiteral("objectlist-%1-shown.png").arg(what),
                              QStringLiteral("objectlist-%1-fresh.png").arg(what)),
              0)
        << what.toStdString() << ": the list shows an old picture";
  };

  {
    SCOPED_TRACE("Move items, every object ticked, Ctrl+Z");
    PickTool(kToolMove, 1);
    for (int row = 0; row < 3; ++row) tickRow(row);
    ASSERT_EQ(ticks(), (std::vector<int>{1, 1, 1}));
    KeyOnFocus(Qt::Key_Z, Qt::ControlModifier);
    Settle();
    ASSERT_EQ(Count(), 2);
    ASSERT_EQ(ObjectList()->GetRowCount(), 2);
    EXPECT_EQ(ticks(), (std::vector<int>{1, 1})) << "the items still chosen are ticked";
    EXPECT_EQ(ObjectList()->GetAllTick(), 1);
    expectListIsARedraw(QStringLiteral("after-undo"));
    ASSERT_NE(View().GetPromptButton(kIdPromptOK), nullptr);
    EXPECT_TRUE(View().GetPromptButton(kIdPromptOK)->isEnabled());
    tickRow(0);
    EXPECT_TRUE(Item(0)->IsSelected()) << "one click un-chooses the first object";
    EXPECT_FALSE(Item(1)->IsSelected());
    KeyOnFocus(Qt::Key_Y, Qt::ControlModifier);
    Settle();
    ASSERT_EQ(Count(), 3);
  }
  {
    SCOPED_TRACE("Object > Delete of every object, Ctrl+Z");
    PickTool(kToolObject, 4);
    for (int row = 0; row < 3; ++row) tickRow(row);
    PressPromptButton(kIdPromptOK);
    ASSERT_EQ(Count(), 0);
    KeyOnFocus(Qt::Key_Z, Qt::ControlModifier);
    Settle();
    ASSERT_EQ(Count(), 3);
    ASSERT_NE(ObjectList(), nullptr);
    EXPECT_TRUE(ObjectList()->isVisible());
    EXPECT_EQ(ObjectList()->GetRowCount(), 3) << "the objects brought back are listed";
    expectListIsARedraw(QStringLiteral("object-delete-undone"));
    // They can be chosen from the list again.
    tickRow(2);
    EXPECT_EQ(Doc().CountTickedObjects(), 1);
    ASSERT_NE(View().GetPromptButton(kIdPromptOK), nullptr);
    EXPECT_TRUE(View().GetPromptButton(kIdPromptOK)->isEnabled());
  }
  {
    SCOPED_TRACE("Delete, an object chosen, another tool, Delete again");
    PickTool(kToolDelete);
    Click({200, 200});
    ASSERT_EQ(ticks(), (std::vector<int>{0, 1, 0}));
    expectListIsARedraw(QStringLiteral("delete-chosen"));
    PickTool(kToolNewLine);
    EXPECT_FALSE(ObjectList()->isVisible());
    PickTool(kToolDelete);
    ASSERT_TRUE(ObjectList()->isVisible());
    EXPECT_EQ(ticks(), (std::vector<int>{0, 0, 0}));
    expectListIsARedraw(QStringLiteral("delete-again"));
  }
  // A step of its own ends the history with nothing left to redo.
  ASSERT_NE(DrawLine({100, 400}, {300, 400}), nullptr);
}

// Undo of a damaged journal record says so and leaves that drawing without undo; a new drawing
// and an opened one can be undone again.
TEST_F(UndoFilesTest, AfterADamagedUndoRecordNewAndOpenedDrawingsUndoAgain) {
  StartProgram();
  CreateDrawing();
  ASSERT_NE(DrawLine({100, 100}, {300, 100}), nullptr);
  Doc().CorruptTopRecordForTest(UndoKindNumber(UndoKind::kInvalid));
  m_glitchExpected = true;
  ExpectMessage(QStringLiteral("the damaged record"), QStringLiteral("OK"),
                QStringLiteral("Sorry - the undo system has been corrupted."));
  KeyOnFocus(Qt::Key_Z, Qt::ControlModifier);
  Settle();
  ASSERT_EQ(Count(), 1);
  ASSERT_EQ(Doc().IsUndoEnabled(), 0);

  // File > New: the line is not kept.
  ExpectMessage(QStringLiteral("saving the drawing"), QStringLiteral("&No"));
  KeyOnFocus(Qt::Key_N, Qt::ControlModifier);
  Settle();
  ASSERT_EQ(Count(), 0);
  ASSERT_NE(DrawLine({100, 200}, {300, 200}), nullptr);
  KeyOnFocus(Qt::Key_Z, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(Count(), 0) << "the line drawn on the new drawing is undone";

  // The same after File > Open.
  ASSERT_NE(DrawLine({100, 300}, {300, 300}), nullptr);
  const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("damaged journal.zpd"));
  QFile::remove(path);
  m_person.Expect(QStringLiteral("the file's name"),
                  [path](QWidget& window) { ChooseFile(window, path); });
  KeyOnFocus(Qt::Key_S, Qt::ControlModifier);
  Settle(50);
  ASSERT_TRUE(QFile::exists(path));
  DrawLine({100, 400}, {300, 400});
  Doc().CorruptTopRecordForTest(UndoKindNumber(UndoKind::kInvalid));
  ExpectMessage(QStringLiteral("the damaged record again"), QStringLiteral("OK"));
  KeyOnFocus(Qt::Key_Z, Qt::ControlModifier);
  Settle();
  ASSERT_EQ(Doc().IsUndoEnabled(), 0);
  ExpectMessage(QStringLiteral("saving the drawing again"), QStringLiteral("&No"));
  m_person.Expect(QStringLiteral("the file to open"),
                  [path](QWidget& window) { ChooseFile(window, path); });
  KeyOnFocus(Qt::Key_O, Qt::ControlModifier);
  Settle(50);
  ASSERT_EQ(Count(), 1);
  ASSERT_NE(DrawLine({100, 200}, {300, 200}), nullptr);
  ASSERT_EQ(Count(), 2);
  KeyOnFocus(Qt::Key_Z, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(Count(), 1) << "the line drawn on the opened drawing is undone";
  KeyOnFocus(Qt::Key_Y, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(Count(), 2) << "and redone";
  QFile::remove(path);
}

TEST_F(UndoFilesTest, SavedClosedAndOpenedAgainTheDrawingIsTheSame) {
  StartProgram();
  CreateDrawing();
  DrawEveryKind(5);
  ASSERT_FALSE(HasFailure());
  const std::vector<std::string> drawn = DescribeDrawing();

  const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("every kind.zpd"));
  m_person.Expect(QStringLiteral("the file's name"),
                  [path](QWidget& window) { ChooseFile(window, path); });
  KeyOnFocus(Qt::Key_S, Qt::ControlModifier);
  Settle(50);
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_TRUE(App().GetTitle().endsWith(QStringLiteral("every kind")))
      << App().GetTitle().toStdString();

  // Closed: a new drawing in its place (nothing to save), then the file opened again.
  KeyOnFocus(Qt::Key_N, Qt::ControlModifier);
  Settle();
  ASSERT_EQ(Count(), 0);
  m_person.Expect(QStringLiteral("the file to open"),
                  [path](QWidget& window) { ChooseFile(window, path); });
  KeyOnFocus(Qt::Key_O, Qt::ControlModifier);
  Settle(50);
  EXPECT_TRUE(App().GetTitle().endsWith(QStringLiteral("every kind")))
      << App().GetTitle().toStdString();
  EXPECT_EQ(DescribeDrawing(), drawn);
}

}  // namespace
}  // namespace zeph::testing
