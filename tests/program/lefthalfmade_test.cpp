// Leaving a drawing in the middle of something: New, Open and Wipe end the gesture or the text
// first, so that the save question judges, and Yes saves, the drawing as the user left it; a
// gesture given up leaves an unchanged drawing unchanged. An undo while Values holds a text
// gives up the text's uncommitted edit, and a New line press given up leaves no mark and no
// start.
#include <QDir>
#include <QTemporaryDir>

#include "editor/prompts.h"
#include "program/program_fixture.h"

namespace zeph::testing {
namespace {

class LeftHalfMadeTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(m_folder.isValid());
  }

  QString PathOf(const QString& name) const { return m_folder.filePath(name); }

  // The drawing saved under a new name with Ctrl+S: unchanged afterwards.
  void SaveAs(const QString& path) {
    m_person.Expect(QStringLiteral("the file's name"),
                    [path](QWidget& window) { ChooseFile(window, path); });
    KeyOnFocus(Qt::Key_S, Qt::ControlModifier);
    Settle(50);
    ASSERT_EQ(m_person.Waiting(), 0);
    ASSERT_EQ(Doc().IsChanged(), 0);
  }

  void ExpectSaveQuestion(const QString& button) {
    ExpectMessage(QStringLiteral("the save question"), button,
                  QStringLiteral("Do you want to save the drawing?"));
  }

  // The texts of the saved file, in list order.
  static QStringList TextsIn(const QString& path) {
    CZephDoc saved;
    EXPECT_NE(saved.ReadDrawingFile(path, 0), 0) << path.toStdString();
    QStringList texts;
    for (int i = 0; i < saved.GetItemCount(); ++i) {
      if (saved.GetItem(i)->GetType() == kItemText) texts << saved.GetItem(i)->GetText();
    }
    return texts;
  }

  // The lines of the saved file as their ends.
  static std::vector<std::pair<DrawingPoint, DrawingPoint>> LinesIn(const QString& path) {
    CZephDoc saved;
    EXPECT_NE(saved.ReadDrawingFile(path, 0), 0) << path.toStdString();
    std::vector<std::pair<DrawingPoint, DrawingPoint>> lines;
    for (int i = 0; i < saved.GetItemCount(); ++i) {
      const CDrawItem* item = saved.GetItem(i);
      if (item->GetType() == kItemLine) lines.emplace_back(StartOf(item), EndOf(item));
    }
    return lines;
  }

  // Typed into a new text, Enter not pressed.
  void TypeWithoutEnter(QPoint at, const QString& text) {
    PickTool(kToolText);
    Click(at);
    TypeOnFocus(text);
    Settle();
    ASSERT_EQ(Window().GetTextState(), kTextTyping);
  }

  // The text picked with Modify, its caret taken to the end and more typed, not entered.
  void AddToText(QPoint at, const QString& more) {
    PickTool(kToolModify);
    Click(at);
    ASSERT_EQ(Window().GetTextState(), kTextEditing);
    for (int i = 0; i < 20; ++i) KeyOnFocus(Qt::Key_Right);
    TypeOnFocus(more);
    Settle();
  }

  // A press of the Move tool on the item at from, dragged to to, the button still held.
  void HoldDrag(QPoint from, QPoint to) {
    PickTool(kToolMove, 0);
    MoveTo(&Window(), from);
    PressAt(&Window(), from);
    MoveTo(&Window(), (from + to) / 2);
    MoveTo(&Window(), to);
    Settle();
  }

  QTemporaryDir m_folder;
};

TEST_F(LeftHalfMadeTest, ATextNotEnteredIsInTheFileTheSaveQuestionSaves) {
  StartProgram();
  CreateDrawing();
  ASSERT_NE(DrawLine({100, 400}, {400, 400}), nullptr);
  const QString path = PathOf(QStringLiteral("texts.zpd"));
  SaveAs(path);

  {
    SCOPED_TRACE("typed, then New: asked, and Yes saves the text");
    TypeWithoutEnter({150, 200}, QStringLiteral("Hello there"));
    ExpectSaveQuestion(QStringLiteral("&Yes"));
    KeyOnFocus(Qt::Key_N, Qt::ControlModifier);
    Settle();
    ASSERT_EQ(m_person.Waiting(), 0);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(TextsIn(path), QStringList{QStringLiteral("Hello there")});
  }
  {
    SCOPED_TRACE("reopened, added to and kept for Values, then Wipe: the addition is saved");
    m_person.Expect(QStringLiteral("the file to open"),
                    [path](QWidget& window) { ChooseFile(window, path); });
    KeyOnFocus(Qt::Key_O, Qt::ControlModifier);
    Settle(50);
    ASSERT_EQ(m_person.Waiting(), 0);
    ASSERT_EQ(ItemsOfKind(kItemText).size(), 1U);
    AddToText({160, 196}, QStringLiteral(" again"));
    PickTool(kToolValues);
    ASSERT_EQ(Window().GetTextState(), kTextKept);
    ExpectSaveQuestion(QStringLiteral("&Yes"));
    ChooseMenu(QStringLiteral("Edit"), QStringLiteral("Wipe"));
    Settle();
    ASSERT_EQ(m_person.Waiting(), 0);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Window().GetTextState(), kTextNone);
    EXPECT_EQ(TextsIn(path), QStringList{QStringLiteral("Hello there again")});
  }
  {
    SCOPED_TRACE("typed, then New answered Cancel: the text stays, entered");
    TypeWithoutEnter({150, 300}, QStringLiteral("Stay"));
    ExpectSaveQuestion(QStringLiteral("Cancel"));
    KeyOnFocus(Qt::Key_N, Qt::ControlModifier);
    Settle();
    ASSERT_EQ(m_person.Waiting(), 0);
    EXPECT_EQ(Window().GetTextState(), kTextNone);
    ASSERT_EQ(ItemsOfKind(kItemText).size(), 1U);
    EXPECT_EQ(ItemsOfKind(kItemText)[0]->GetText(), QStringLiteral("Stay"));
    ExpectScreenIsARedraw(QStringLiteral("text-kept-after-cancel"));
  }
}

// A drag under way when New comes is given up: an unchanged drawing is left without a question,
// and a changed one saves its items where they lie, not where the drag had them.
TEST_F(LeftHalfMadeTest, ADragUnderWayIsNotSaved) {
  StartProgram();
  CreateDrawing();
  CDrawItem* line = DrawLine({100, 300}, {300, 300});
  ASSERT_NE(line, nullptr);
  const std::pair<DrawingPoint, DrawingPoint> placed{StartOf(line), EndOf(line)};
  const QString path = PathOf(QStringLiteral("drag.zpd"));
  SaveAs(path);

  {
    SCOPED_TRACE("Esc in the drag: the drawing is unchanged");
    HoldDrag({200, 300}, {200, 450});
    KeyOnFocus(Qt::Key_Escape);
    ReleaseAt(&Window(), {200, 450});
    Settle();
    EXPECT_EQ(std::make_pair(StartOf(line), EndOf(line)), placed);
    EXPECT_EQ(Doc().IsChanged(), 0) << "a drag given up marked the drawing changed";
  }
  {
    SCOPED_TRACE("a changed drawing, New in the drag: Yes saves the line where it lies");
    ASSERT_NE(DrawLine({100, 500}, {300, 500}), nullptr);
    HoldDrag({200, 300}, {200, 450});
    ASSERT_NE(std::make_pair(StartOf(line), EndOf(line)), placed) << "the drag moved nothing";
    ExpectSaveQuestion(QStringLiteral("&Yes"));
    KeyOnFocus(Qt::Key_N, Qt::ControlModifier);
    ReleaseAt(&Window(), {200, 450});
    Settle();
    ASSERT_EQ(m_person.Waiting(), 0);
    EXPECT_EQ(Count(), 0);
    const auto lines = LinesIn(path);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], placed);
  }
  {
    SCOPED_TRACE("reopened, New in a drag: nothing asked");
    m_person.Expect(QStringLiteral("the file to open"),
                    [path](QWidget& window) { ChooseFile(window, path); });
    KeyOnFocus(Qt::Key_O, Qt::ControlModifier);
    Settle(50);
    ASSERT_EQ(Count(), 2);
    HoldDrag({200, 300}, {200, 450});
    KeyOnFocus(Qt::Key_N, Qt::ControlModifier);
    ReleaseAt(&Window(), {200, 450});
    Settle();
    EXPECT_EQ(Count(), 0) << "New was not carried out";
    EXPECT_EQ(LinesIn(path).size(), 2U);
  }
  ExpectScreenIsARedraw(QStringLiteral("drag-left"));
}

// Undo while Values holds a text being edited gives up the edit: the text is as the undo leaves
// it, and leaving Values later neither commits the edit over it nor loses the redo.
TEST_F(LeftHalfMadeTest, UndoWhileValuesHoldsATextGivesUpItsEdit) {
  StartProgram();
  CreateDrawing();
  PickTool(kToolText);
  Click({150, 200});
  TypeOnFocus(QStringLiteral("Hello"));
  KeyOnFocus(Qt::Key_Return);
  Settle();
  ASSERT_EQ(ItemsOfKind(kItemText).size(), 1U);
  CDrawItem* text = ItemsOfKind(kItemText)[0];
  const QPoint on{160, 196};
  AddToText(on, QStringLiteral(" there"));
  KeyOnFocus(Qt::Key_Return);
  Settle();
  ASSERT_EQ(text->GetText(), QStringLiteral("Hello there"));

  AddToText(on, QStringLiteral(" now"));
  PickTool(kToolValues);
  ASSERT_EQ(Window().GetTextState(), kTextKept);
  KeyOnFocus(Qt::Key_Z, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(text->GetText(), QStringLiteral("Hello"));
  EXPECT_EQ(Window().GetTextState(), kTextNone);
  ExpectScreenIsARedraw(QStringLiteral("values-text-undone"));
  // Leaving Values commits nothing, and the step undone comes back.
  PickTool(kToolModify);
  EXPECT_EQ(text->GetText(), QStringLiteral("Hello"));
  KeyOnFocus(Qt::Key_Y, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(text->GetText(), QStringLiteral("Hello there"));
}

// A New line press given up (Esc, or New in the middle of it) takes its mark off and sets no
// start: a chain already started goes on from where it was.
TEST_F(LeftHalfMadeTest, ANewLinePressGivenUpLeavesNoMarkAndNoStart) {
  StartProgram();
  CreateDrawing();
  CDrawItem* line = DrawLine({100, 300}, {300, 300});
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(g_lineStartSet, 1);
  const DrawingPoint chainEnd = EndOf(line);

  PickTool(kToolNewLine);
  MoveTo(&Window(), {400, 200});
  PressAt(&Window(), {400, 200});
  MoveTo(&Window(), {420, 210});
  Settle();
  ASSERT_EQ(Window().GetMarkCount(), 1);
  KeyOnFocus(Qt::Key_Escape);
  ReleaseAt(&Window(), {420, 210});
  Settle();
  EXPECT_EQ(Window().GetMarkCount(), 0) << "the mark stayed";
  EXPECT_EQ(g_currentTool, kToolNewLine);
  ExpectScreenIsARedraw(QStringLiteral("newline-escaped"));
  PickTool(kToolLine);
  ASSERT_EQ(g_currentTool, kToolLine);
  EXPECT_EQ(g_lineStart, chainEnd) << "the press given up moved the chain's start";

  // New in the middle of the press: the new drawing shows no mark.
  PickTool(kToolNewLine);
  MoveTo(&Window(), {400, 200});
  PressAt(&Window(), {400, 200});
  Settle();
  ExpectSaveQuestion(QStringLiteral("&No"));
  KeyOnFocus(Qt::Key_N, Qt::ControlModifier);
  ReleaseAt(&Window(), {400, 200});
  Settle();
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(Window().GetMarkCount(), 0);
  ExpectScreenIsARedraw(QStringLiteral("newline-new"));
}

}  // namespace
}  // namespace zeph::testing
