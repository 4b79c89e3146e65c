// Enlarge and Stretch factors as a newcomer types them: a factor that no item could be scaled
// by and stay on the drawing is refused where it is typed, on the values bar or in the
// question OK asks, like any other improper value; a factor that would carry the chosen items
// off the drawing is refused when the fixed point is clicked, with the items left as they were
// and still chosen, so that another factor and another click finish the job. Copies that
// would lie off the drawing are refused with a message too, rather than left out, and so is
// every move, typed value and copy that would carry an item off the drawing: the drawing file
// drops such an item, so a drawing saved with one would not open whole.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <numbers>
#include <set>

#include "app/mainframe.h"
#include "controls/edits.h"
#include "document/drawingfile.h"
#include "editor/valuesbarparams.h"
#include "items/geometry.h"
#include "items/valuefields.h"
#include "items/viewmapping.h"
#include "program/program_fixture.h"
#include "support/filestatus.h"

namespace zeph::testing {
namespace {

const QString kImproperFactor = QStringLiteral("Please type a proper value for the scale factor.");
const QString kBeyondTheEdges =
    QStringLiteral("Sorry - this would take the chosen items\nbeyond the edges of the drawing.");

class TransformLimitsTest : public ProgramTest {
 protected:
  // A value typed into a factor's box, refused with the message: the box stays open, and
  // Escape closes it.
  void TypeRefused(int fieldId, const QString& text) {
    SCOPED_TRACE("typed " + text.toStdString());
    ClickField(fieldId);
    ExpectMessage(QStringLiteral("the refusal"), QStringLiteral("OK"), kImproperFactor);
    TypeValue(text);
    if (m_person.Waiting() != 0) {
      ADD_FAILURE() << "no message";
      m_person.ForgetAnswers();
    }
    EXPECT_TRUE(View().GetValueEdit()->isVisible()) << "the edit box closed";
    KeyOnFocus(Qt::Key_Escape);
    Settle();
  }

  // Out as far as the view goes, where the drawing's edges are in sight.
  void ZoomOutFully() {
    for (int step = 0; step < kZoomLevelCount; ++step) {
      Frame().RunCommand(cmd::kViewZoomOut);
      Settle(10);
    }
  }

  // A gesture that should be refused with message 243, changing nothing.
  void ExpectRefused(const char* what, const std::function<void()>& gesture) {
    SCOPED_TRACE(what);
    ExpectMessage(QStringLiteral("the refusal"), QStringLiteral("OK"), kBeyondTheEdges);
    gesture();
    if (m_person.Waiting() != 0) {
      ADD_FAILURE() << "not refused";
      m_person.ForgetAnswers();
    }
  }

  // An arc through three clicks; its ends and angle, to tell whether it changed.
  CDrawItem* DrawArc() {
    PickTool(kToolArc);
    Click({300, 340});
    Click({400, 340});
    Click({350, 300});
    const std::vector<CDrawItem*> arcs = ItemsOfKind(kItemArc);
    return arcs.empty() ? nullptr : arcs.back();
  }
};

TEST_F(TransformLimitsTest, AFactorNoItemCouldTakeIsRefusedWhereItIsTyped) {
  StartProgram();
  CreateDrawing();
  PickTool(kToolStretch);
  for (const char* text : {"1e20", "100000001", "-0", "nan", "1/3", "0", "-5"}) {
    TypeRefused(kFieldStretchFactorCount, QString::fromLatin1(text));
  }
  EXPECT_EQ(g_stretchFactorSet, 0) << "a refused factor was kept";
  // The largest factor a micrometre could be scaled by within the drawing's width is taken.
  ClickField(kFieldStretchFactorCount);
  TypeValue(QStringLiteral("1e8"));
  EXPECT_EQ(g_stretchFactorSet, 1);
  EXPECT_EQ(g_stretchFactor, 1e8);

  PickTool(kToolEnlarge);
  TypeRefused(kFieldEnlargeFactorCount, QStringLiteral("1e20"));
  EXPECT_EQ(g_enlargeFactorSet, 0);

  // Without a factor on the bar, OK asks for one: an improper one is refused and asked for
  // again, with what was typed, until a proper one comes.
  CDrawItem* line = DrawLine({300, 200}, {400, 200});
  ASSERT_NE(line, nullptr);
  PickTool(kToolEnlarge);
  Click({350, 200});
  m_person.Expect(QStringLiteral("the factor"), [](QWidget& window) {
    CPerson::TypeInto(window, 0, QStringLiteral("1e20"));
    CPerson::Press(window, QStringLiteral("OK"));
  });
  ExpectMessage(QStringLiteral("the refusal"), QStringLiteral("OK"), kImproperFactor);
  m_person.Expect(QStringLiteral("the factor again"), [](QWidget& window) {
    CPerson::TypeInto(window, 0, QStringLiteral("2"));
    CPerson::Press(window, QStringLiteral("OK"));
  });
  PressPromptButton(kIdPromptOK);
  ASSERT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 3000))
      << "the improper factor was not refused and asked for again";
  EXPECT_EQ(g_enlargeFactorSet, 1);
  EXPECT_EQ(g_enlargeFactor, 2.0);
  Click({300, 200});
  const int pixel = At({1, 0}).x - At({0, 0}).x;
  EXPECT_NE(FindLine(At({300, 200}), At({500, 200}), 2 * pixel), nullptr)
      << "the line was not enlarged twice from its start";
}

TEST_F(TransformLimitsTest, AStretchThatWouldCarryAnArcOffTheDrawingLeavesItAsItWas) {
  StartProgram();
  CreateDrawing();
  CDrawItem* arc = DrawArc();
  ASSERT_NE(arc, nullptr);
  const DrawingPoint start = StartOf(arc);
  const DrawingPoint end = EndOf(arc);
  const int items = Count();

  PickTool(kToolStretch);
  ClickField(kFieldStretchFactorCount);
  TypeValue(QStringLiteral("10000000"));
  ASSERT_EQ(g_stretchFactorSet, 1);
  Click({350, 300});
  PressPromptButton(kIdPromptOK);
  // The factor is a proper one: the place chosen carries the arc off the drawing.
  ExpectMessage(QStringLiteral("the refusal"), QStringLiteral("OK"), kBeyondTheEdges);
  Click({350, 200});
  EXPECT_EQ(m_person.Waiting(), 0) << "the stretch was not refused";
  m_person.ForgetAnswers();
  ASSERT_EQ(Count(), items);
  ASSERT_EQ(ItemsOfKind(kItemArc).size(), 1U) << "the arc was replaced";
  EXPECT_TRUE(Near(StartOf(arc), start, 0));
  EXPECT_TRUE(Near(EndOf(arc), end, 0));
  EXPECT_TRUE(arc->IsValid());
  SaveShot(Frame(), QStringLiteral("stretch_refused.png"));

  // Still chosen: a proper factor and another click stretch it.
  ClickField(kFieldStretchFactorCount);
  TypeValue(QStringLiteral("2"));
  Click({350, 340});
  ASSERT_EQ(Count(), items);
  const std::vector<CDrawItem*> stretched = ItemsOfKind(kItemEllipseArc);
  ASSERT_EQ(stretched.size(), 1U) << "the arc was not stretched";
  EXPECT_TRUE(stretched.front()->IsValid());
}

TEST_F(TransformLimitsTest, CopiesThatWouldLieOffTheDrawingAreRefusedWithAMessage) {
  StartProgram();
  CreateDrawing();
  ASSERT_NE(DrawLine({300, 200}, {400, 200}), nullptr);
  const auto copy = [this](const char* copies) {
    PickTool(kToolCopy);
    Click({350, 200});
    ClickField(kFieldCopyCountNewObject);
    TypeValue(QString::fromLatin1(copies));
    ClickField(kFieldCopyAngleDistance, 1);
    TypeValue(QStringLiteral("1m"));
    PressPromptButton(kIdPromptOK);
    Drag({300, 200}, {340, 200});
  };
  // 255 copies a metre apart reach far beyond the drawing's hundred metres.
  ExpectMessage(
      QStringLiteral("the refusal"), QStringLiteral("OK"),
      QStringLiteral("Sorry - this would take the chosen items\nbeyond the edges of the drawing."));
  copy("255");
  EXPECT_EQ(m_person.Waiting(), 0) << "the copies were not refused";
  m_person.ForgetAnswers();
  EXPECT_EQ(Count(), 1) << "copies were placed";
  // Fewer of them fit, and are placed.
  copy("3");
  EXPECT_EQ(Count(), 4);
}

TEST_F(TransformLimitsTest, AMoveThatWouldCarryItemsOffTheDrawingIsRefusedAndTheSaveOpensWhole) {
  StartProgram();
  CreateDrawing();
  CDrawItem* line = DrawLine({300, 200}, {400, 200});
  ASSERT_NE(line, nullptr);
  const DrawingPoint start = StartOf(line);
  const DrawingPoint end = EndOf(line);
  ZoomOutFully();
  // Far right of the drawing's right edge, in sight, level with the line.
  const QPoint far(Window().width() - 20, PixelOf(start).y());
  ASSERT_GT(At(far).x, 55000000) << "the drawing's right edge is not in sight";
  const QPoint first = PixelOf(start);
  const QPoint last = PixelOf(end);
  const QPoint middle = (first + last) / 2;
  const auto unmoved = [&] {
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(StartOf(line), start);
    EXPECT_EQ(EndOf(line), end);
  };

  PickTool(kToolMove, kMoveItem);
  ExpectRefused("Move an item", [&] { Drag(middle, far); });
  unmoved();
  PickTool(kToolMove, kMovePoint);
  ExpectRefused("Move a point", [&] { Drag(first, far); });
  unmoved();
  PickTool(kToolMove, kDragOutLine);
  ExpectRefused("Drag out a line", [&] { Drag(last, far); });
  unmoved();
  PickTool(kToolMove, kSplitPoint);
  ExpectRefused("Split a point", [&] { Drag(last, far); });
  unmoved();
  PickTool(kToolMove, kMovePoints);
  Click(last);
  PressPromptButton(kIdPromptOK);
  ExpectRefused("Move points", [&] { Drag(last, far); });
  unmoved();
  PickTool(kToolMove, kMoveItems);
  Click(middle);
  PressPromptButton(kIdPromptOK);
  ExpectRefused("Move items", [&] { Drag(middle, far); });
  unmoved();
  // Still chosen: a drag that stays on the drawing moves them.
  Drag(middle, middle + QPoint(30, 0));
  EXPECT_NE(StartOf(line), start) << "a move on the drawing was refused";
  // The refusals left no step behind: one Undo takes back the last move, the first state.
  KeyOnFocus(Qt::Key_Z, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(StartOf(line), start);
  KeyOnFocus(Qt::Key_Y, Qt::ControlModifier);
  Settle();

  // Saved and opened again, the drawing is whole.
  const DrawingPoint kept = StartOf(line);
  const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("moved off.zpd"));
  QFile::remove(path);
  m_person.Expect(QStringLiteral("the file's name"),
                  [path](QWidget& window) { ChooseFile(window, path); });
  KeyOnFocus(Qt::Key_S, Qt::ControlModifier);
  Settle(50);
  ASSERT_TRUE(QFile::exists(path));
  KeyOnFocus(Qt::Key_N, Qt::ControlModifier);
  Settle();
  ASSERT_EQ(Count(), 0);
  m_person.Expect(QStringLiteral("the file to open"),
                  [path](QWidget& window) { ChooseFile(window, path); });
  KeyOnFocus(Qt::Key_O, Qt::ControlModifier);
  Settle(50);
  ASSERT_EQ(Count(), 1) << "the line was lost";
  EXPECT_EQ(StartOf(Item(0)), kept);
  QFile::remove(path);
}

TEST_F(TransformLimitsTest, AValueTypedThatWouldCarryAnItemOffTheDrawingIsRefused) {
  StartProgram();
  CreateDrawing();
  PickTool(kToolCircle);
  Click({500, 300});
  Click({540, 300});
  const std::vector<CDrawItem*> circles = ItemsOfKind(kItemCircle);
  ASSERT_EQ(circles.size(), 1U);
  CDrawItem* circle = circles.front();
  const int radius = circle->GetRadius();
  PickTool(kToolCurve);
  Click({660, 300});
  Click({800, 300});
  Drag({680, 260}, {690, 250});
  Drag({780, 260}, {770, 250});
  const std::vector<CDrawItem*> curves = ItemsOfKind(kItemBezier);
  ASSERT_EQ(curves.size(), 1U);
  CDrawItem* curve = curves.front();
  double controlX = 0.0;
  double controlY = 0.0;
  curve->GetControlPoint(0, controlX, controlY);
  const int items = Count();

  // A circle 80 metres tall on a drawing 60 metres tall; a control point 50 metres above a
  // point of the drawing, which the drawing file would drop with its curve.
  PickTool(kToolModify);
  Click({540, 300});
  ClickField(kFieldCircleRadius);
  ExpectRefused("the radius", [&] { TypeValue(QStringLiteral("40000")); });
  EXPECT_EQ(circle->GetRadius(), radius);
  EXPECT_TRUE(View().GetValueEdit()->isVisible()) << "the box closed on a refused value";
  KeyOnFocus(Qt::Key_Escape);
  Settle();
  EXPECT_EQ(g_valueCircleRadius, radius) << "the bar shows the refused radius";
  // A radius that keeps it on the drawing is taken.
  ClickField(kFieldCircleRadius);
  TypeValue(QStringLiteral("100"));
  EXPECT_EQ(circle->GetRadius(), 100000);

  PickTool(kToolModify);
  Click({662, 300});
  ClickField(kFieldControl0, 1);
  TypeValue(QStringLiteral("90"));
  curve->GetControlPoint(0, controlX, controlY);
  ClickField(kFieldControl0);
  ExpectRefused("the control length", [&] { TypeValue(QStringLiteral("50000")); });
  double x = 0.0;
  double y = 0.0;
  curve->GetControlPoint(0, x, y);
  EXPECT_EQ(x, controlX);
  EXPECT_EQ(y, controlY);
  EXPECT_TRUE(curve->IsValid());
  KeyOnFocus(Qt::Key_Escape);
  Settle();
  EXPECT_EQ(Count(), items);
}

TEST_F(TransformLimitsTest, TypedCopiesThatWouldLieOffTheDrawingAreRefusedWhole) {
  StartProgram();
  CreateDrawing();
  ZoomOutFully();
  // A line from 44 to 46 metres right of the origin: copies 3 metres apart leave the drawing
  // from the second.
  CDrawItem* line = DrawLine(PixelOf({44000000, 0}), PixelOf({46000000, 0}));
  ASSERT_NE(line, nullptr);
  ASSERT_LT(EndOf(line).x, 47000000);
  const QPoint middle = (PixelOf(StartOf(line)) + PixelOf(EndOf(line))) / 2;
  PickTool(kToolCopy);
  Click(middle);
  ClickField(kFieldCopyCountNewObject);
  TypeValue(QStringLiteral("3"));
  ClickField(kFieldCopyAngleDistance);
  TypeValue(QStringLiteral("0"));
  ClickField(kFieldCopyAngleDistance, 1);
  TypeValue(QStringLiteral("3000"));
  ExpectRefused("three copies", [&] { PressPromptButton(kIdPromptOK); });
  EXPECT_EQ(Count(), 1) << "some of the copies were placed";
  // One copy fits, and is placed.
  PickTool(kToolCopy);
  Click(middle);
  ClickField(kFieldCopyCountNewObject);
  TypeValue(QStringLiteral("1"));
  PressPromptButton(kIdPromptOK);
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(StartOf(Last()).x, StartOf(line).x + 3000000);

  // Enlarged twice about the origin the line would leave the drawing: the place is to blame,
  // not the factor.
  PickTool(kToolEnlarge);
  ClickField(kFieldEnlargeFactorCount);
  TypeValue(QStringLiteral("2"));
  Click(middle);
  PressPromptButton(kIdPromptOK);
  ExpectRefused("the enlargement", [&] { Click(PixelOf({0, 0})); });
  EXPECT_LT(EndOf(line).x, 47000000);
}

TEST_F(TransformLimitsTest, ATypedMinusOneIsAValueAndAnEmptyBoxIsNone) {
  StartProgram();
  CreateDrawing();
  ASSERT_NE(DrawLine({300, 200}, {400, 200}), nullptr);
  // The question answered with what is typed; then the windows queued by more.
  const auto ask = [this](int tool, const QString& typed, const std::function<void()>& more) {
    PickTool(tool);
    Click({350, 200});
    m_person.Expect(QStringLiteral("the question"), [typed](QWidget& window) {
      CPerson::TypeInto(window, 0, typed);
      CPerson::Press(window, QStringLiteral("OK"));
    });
    if (more) more();
    PressPromptButton(kIdPromptOK);
    if (m_person.Waiting() != 0) {
      ADD_FAILURE() << "a window did not come";
      m_person.ForgetAnswers();
    }
  };
  // A typed -1 fixes -1 degrees, as -2 fixes -2.
  ask(kToolRotate, QStringLiteral("-1"), {});
  EXPECT_EQ(g_rotateAngleSet, 1) << "the typed -1 was taken for an empty box";
  EXPECT_DOUBLE_EQ(g_rotateAngle, -std::numbers::pi / 180.0);
  KeyOnFocus(Qt::Key_Escape);
  Settle();
  // An empty box fixes nothing, and says nothing.
  g_rotateAngleSet = 0;
  ask(kToolRotate, QString(), {});
  EXPECT_EQ(g_rotateAngleSet, 0);
  KeyOnFocus(Qt::Key_Escape);
  Settle();
  // Enlarge by -1 is refused as -5 is, and asked for again; Cancel ends the question.
  ask(kToolEnlarge, QStringLiteral("-1"), [this] {
    ExpectMessage(QStringLiteral("the refusal"), QStringLiteral("OK"), kImproperFactor);
    m_person.Expect(QStringLiteral("the question again"),
                    [](QWidget& window) { CPerson::Press(window, QStringLiteral("Cancel")); });
  });
  EXPECT_EQ(g_enlargeFactorSet, 0);
}

}  // namespace
// A drawing whose objects take every number but the last few: copies made new objects that
// find no number of their own are refused with a message, and none is made; copies that find
// numbers are made, and saved and read back each stays an object of its own.
TEST_F(TransformLimitsTest, CopiesThatFindNoObjectNumberAreRefused) {
  const QTemporaryDir folder;
  const QString numbered = folder.filePath(QStringLiteral("numbered.zpd"));
  {
    CZephDoc doc;
    doc.EnableUndo(0);
    for (int n = 1; n <= 29997; ++n) {
      DrawItemPtr line = CreateItem(kItemLine);
      line->SetStart(-9000000 + 200 * (n % 100), -9000000 + 200 * (n / 100));
      line->SetEnd(-8999900 + 200 * (n % 100), -9000000 + 200 * (n / 100));
      line->SetLineStyle(kLineStyleUnbroken);
      line->SetObjectNumber(static_cast<std::int16_t>(n));
      ASSERT_EQ(doc.AddItem(line), 1);
    }
    doc.WriteDrawingFile(numbered);
    ASSERT_EQ(g_fileStatus, kFileOk);
  }
  StartProgram();
  CreateDrawing();
  m_person.Expect(QStringLiteral("the drawing to open"),
                  [numbered](QWidget& window) { ChooseFile(window, numbered); });
  KeyOnFocus(Qt::Key_O, Qt::ControlModifier);
  Settle(100);
  ASSERT_EQ(Count(), 29997);
  CDrawItem* line = DrawLine({300, 200}, {400, 200});
  ASSERT_NE(line, nullptr);
  const int lineObject = line->GetObjectNumber();
  int free = 0;
  for (int n = 1; n <= 30000; ++n) free += Doc().IsObjectListed(n) ? 0 : 1;
  ASSERT_GE(free, 1);
  ASSERT_LE(free, 3);

  const auto copy = [&](int copies) {
    PickTool(kToolCopy);
    Click({350, 200});
    ClickField(kFieldCopyCountNewObject);
    TypeValue(QString::number(copies));
    if (g_makeNewObject == 0) ClickField(kFieldCopyCountNewObject, 1);
    ASSERT_EQ(g_makeNewObject, 1);
    ClickField(kFieldCopyAngleDistance);
    TypeValue(QStringLiteral("90"));
    ClickField(kFieldCopyAngleDistance, 1);
    TypeValue(QStringLiteral("10"));
    PressPromptButton(kIdPromptOK);
  };
  const int items = Count();
  ExpectMessage(QStringLiteral("the refusal"), QStringLiteral("OK"),
                QStringLiteral("Sorry - there are no more object numbers for the copies."));
  copy(free + 1);
  if (m_person.Waiting() != 0) {
    ADD_FAILURE() << "the copies were not refused";
    m_person.ForgetAnswers();
  }
  EXPECT_EQ(Count(), items) << "copies were made";
  for (int i = 0; i < Count(); ++i) EXPECT_LE(Item(i)->GetObjectNumber(), 30000);
  KeyOnFocus(Qt::Key_Escape);
  Settle();

  copy(free);
  ASSERT_EQ(Count(), items + free);
  std::set<int> copyObjects;
  for (int i = items; i < Count(); ++i) copyObjects.insert(Item(i)->GetObjectNumber());
  EXPECT_EQ(static_cast<int>(copyObjects.size()), free);
  EXPECT_EQ(copyObjects.count(lineObject), 0u);
  EXPECT_LE(*copyObjects.rbegin(), 30000);

  const QString saved = folder.filePath(QStringLiteral("copied.zpd"));
  m_person.Expect(QStringLiteral("the file's name"),
                  [saved](QWidget& window) { ChooseFile(window, saved); });
  ChooseMenu(QStringLiteral("File"), QStringLiteral("Save as..."));
  Settle(50);
  CZephDoc read;
  ASSERT_EQ(read.ReadDrawingFile(saved, kReadOpen), 1);
  ASSERT_EQ(read.GetItemCount(), Count());
  // Read back, the items fall into as many objects as they did.
  std::set<int> shownObjects;
  for (int i = 0; i < Count(); ++i) shownObjects.insert(Item(i)->GetObjectNumber());
  std::set<int> readObjects;
  for (int i = 0; i < read.GetItemCount(); ++i) readObjects.insert(read.GetItem(i)->GetObjectNumber());
  EXPECT_EQ(readObjects.size(), shownObjects.size()) << "objects joined";
  m_checkGoldens = false;
}

}  // namespace zeph::testing
