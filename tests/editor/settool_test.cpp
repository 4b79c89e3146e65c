// Choosing a tool: the state, action caption, prompt and object list each tool starts with,
// what the old tool leaves behind, and the remembered counts and options of Copy and the
// transform tools.
#include "fake_tool.h"

namespace zeph::testing {
namespace {

using SetToolTest = FakeToolTest;

// Each case chooses a tool and sub-mode from an old tool and checks the resulting state, action
// id, prompt id, object list flag and current tool. Line with no line start becomes NewLine, and
// Hunt is refused.
TEST_F(SetToolTest, EachToolStartsInItsState) {
  struct Case {
    int oldTool;
    int tool;
    int subMode;
    int state;
    int action;
    int prompt;
    int objectList;
    int currentTool;
  };
  const Case cases[] = {
      {kToolNewLine, kToolArc, -1, 0, 0, 0, 0, kToolArc},
      {kToolNewLine, kToolLine, -1, 0, 0, 0, 0, kToolNewLine},  // no line start yet
      {kToolNewLine, kToolShape, 2, 0, 0, 0, 0, kToolShape},
      {kToolNewLine, kToolMove, 0, 0, 0, 171, 0, kToolMove},
      {kToolNewLine, kToolMove, 1, 1, 50, 160, 1, kToolMove},
      {kToolNewLine, kToolMove, 2, 0, 0, 0, 0, kToolMove},
      {kToolNewLine, kToolMove, 3, 0, 54, 170, 0, kToolMove},
      {kToolNewLine, kToolCopy, -1, 1, 48, 150, 1, kToolCopy},
      {kToolNewLine, kToolRotate, -1, 1, 49, 162, 1, kToolRotate},
      {kToolNewLine, kToolReflect, -1, 1, 51, 166, 1, kToolReflect},
      {kToolNewLine, kToolEnlarge, -1, 1, 52, 164, 1, kToolEnlarge},
      {kToolNewLine, kToolStretch, -1, 1, 53, 168, 1, kToolStretch},
      {kToolNewLine, kToolObject, 0, 9, 0, 193, 1, kToolObject},
      {kToolNewLine, kToolObject, 1, 9, 0, 194, 1, kToolObject},
      {kToolNewLine, kToolObject, 2, 1, 56, 195, 1, kToolObject},
      {kToolNewLine, kToolObject, 3, 8, 0, 192, 1, kToolObject},
      {kToolNewLine, kToolObject, 4, 10, 59, 196, 1, kToolObject},
      {kToolNewLine, kToolDelete, -1, 1, 55, 0, 1, kToolDelete},
      {kToolNewLine, kToolModify, -1, 3, 0, 0, 0, kToolModify},
      {kToolNewLine, kToolValues, -1, 2, 0, 0, 0, kToolValues},
      {kToolNewLine, kToolColour, -1, 1, 0, 172, 1, kToolColour},
      {kToolMove, kToolText, -1, 0, 0, 0, 0, kToolText},
      {kToolNewLine, kToolHunt, -1, 0, 0, 0, 0, kToolNewLine},  // refused: a snap switch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.oldTool << " -> " << c.tool << " / " << c.subMode);
    g_currentTool = c.oldTool;
    // The state is reset each case, so the refused case's 0 shows the state was left untouched.
    g_toolState = 0;
    m_view.calls.clear();
    const int result = m_fake->SetTool(c.tool, c.subMode);
    // Only Hunt returns 0.
    EXPECT_EQ(result, c.tool == kToolHunt ? 0 : 1);
    EXPECT_EQ(g_currentTool, c.currentTool);
    EXPECT_EQ(g_toolState, c.state);
    // A refused choice makes no view call, so the remaining checks are skipped.
    if (result == 0) {
      EXPECT_TRUE(m_view.calls.isEmpty());
      continue;
    }
    EXPECT_EQ(g_currentSubMode, c.subMode);
    EXPECT_EQ(m_fake->GetActionId(), c.action);
    EXPECT_EQ(m_fake->GetPromptId(), c.prompt);
    // Each accepted choice sets the action once with enabled 0, the prompt once and the object
    // list once, removes the prompt buttons once and resets the click step.
    EXPECT_EQ(m_view.Calls(QStringLiteral("SetAction")),
              QStringList{QStringLiteral("SetAction %1 0").arg(c.action)});
    EXPECT_EQ(m_view.Calls(QStringLiteral("SetPromptText")),
              QStringList{QStringLiteral("SetPromptText %1").arg(c.prompt)});
    EXPECT_EQ(m_view.Calls(QStringLiteral("ShowObjectList")),
              QStringList{QStringLiteral("ShowObjectList %1").arg(c.objectList)});
    EXPECT_EQ(m_view.Calls(QStringLiteral("RemovePromptButtons")).size(), 1);
    EXPECT_EQ(m_fake->GetClickStep(), 0);
  }
  // The last Shape and Object sub-modes chosen in the table, 2 and 4, are still remembered after
  // the loop.
  EXPECT_EQ(g_shapeSubMode, 2);
  EXPECT_EQ(g_objectSubMode, 4);
}

// With a line start set, Line is kept instead of becoming NewLine and shows one mark at that
// start.
TEST_F(SetToolTest, LineContinuesFromTheLineStartWithItsMark) {
  g_lineStart = {10 * Scale(), 10 * Scale()};
  g_lineStartSet = 1;
  g_currentTool = kToolNewLine;
  ASSERT_EQ(m_fake->SetTool(kToolLine, -1), 1);
  EXPECT_EQ(g_currentTool, kToolLine);
  EXPECT_EQ(m_fake->GetMarkCount(), 1);
  // Leaving Line takes the mark away.
  ASSERT_EQ(m_fake->SetTool(kToolCircle, -1), 1);
  EXPECT_EQ(m_fake->GetMarkCount(), 0);
}

// A construction item and click step 4 stand for a gesture in progress; choosing another tool
// drops both.
TEST_F(SetToolTest, ChoosingAToolCancelsTheGestureInProgress) {
  g_currentTool = kToolLine;
  m_fake->SetConstructionItem(MakeLine(0, 0, 1000, 1000));
  m_fake->SetClickStep(4);
  ASSERT_EQ(m_fake->SetTool(kToolCircle, -1), 1);
  EXPECT_EQ(m_fake->GetClickStep(), 0);
  EXPECT_EQ(m_fake->GetConstructionItem(), nullptr);
}

// Choosing Origin once keeps the readout origin; choosing it a second time resets it to a default
// DrawingPoint.
TEST_F(SetToolTest, OriginChosenTwiceResetsTheReadoutOrigin) {
  g_currentTool = kToolNewLine;
  g_readoutOrigin = {500, 700};
  m_fake->SetTool(kToolOrigin, -1);
  EXPECT_EQ(g_readoutOrigin, (DrawingPoint{500, 700}));
  m_fake->SetTool(kToolOrigin, -1);
  EXPECT_EQ(g_readoutOrigin, (DrawingPoint{}));
}

// Sub-mode 3 of Object: only the item selected while in it is hidden when the tool is left.
TEST_F(SetToolTest, LeavingObjectHideHidesTheChosenObjects) {
  Add(MakeLine(0, 0, 1000, 0));
  Add(MakeLine(0, 0, 0, 1000));
  g_currentTool = kToolNewLine;
  m_fake->SetTool(kToolObject, 3);
  m_doc.GetItem(1)->Select();
  m_fake->SetTool(kToolNewLine, -1);
  EXPECT_FALSE(m_doc.GetItem(0)->IsHidden());
  EXPECT_TRUE(m_doc.GetItem(1)->IsHidden());
}

TEST_F(SetToolTest, ActionCountsAndOptionsOfCopyAndTheTransforms) {
  g_currentTool = kToolNewLine;
  // A remembered 0 counts as no count, so Rotate starts at 1, while Copy and Enlarge take 3 and 5.
  g_toolActionCounts = {3, 0, 5, 0};
  SetOptionFlag(kOptionCopyNewObject, 1);
  SetOptionFlag(kOptionTransformKeepOriginal, 1);
  m_fake->SetTool(kToolCopy, -1);
  EXPECT_EQ(g_actionCount, 3);
  EXPECT_EQ(g_makeNewObject, 1);
  // The Copy option is read once a run; a change in the values bar stays.
  g_makeNewObject = 0;
  m_fake->SetTool(kToolCopy, -1);
  EXPECT_EQ(g_makeNewObject, 0);
  m_fake->SetTool(kToolRotate, -1);
  EXPECT_EQ(g_actionCount, 1) << "no remembered count";
  EXPECT_EQ(g_keepOriginals, 1);
  m_fake->SetTool(kToolEnlarge, -1);
  EXPECT_EQ(g_actionCount, 5);
  g_toolActionCounts[1] = 4;
  m_fake->SetTool(kToolReflect, -1);
  EXPECT_EQ(g_actionCount, 1) << "Reflect always starts with one";
  m_fake->SetTool(kToolStretch, -1);
  // Choosing Stretch arms its warning.
  EXPECT_EQ(g_stretchWarningArmed, 1);
}

// Leaving Delete turns off the choosing display and unselects the item.
TEST_F(SetToolTest, LeavingAChoiceEndsTheChoosingDisplay) {
  Add(MakeLine(0, 0, 1000, 0));
  m_doc.GetItem(0)->Select();
  m_fake->SetSelectionShown(1);
  g_currentTool = kToolDelete;
  m_fake->SetTool(kToolNewLine, -1);
  EXPECT_EQ(m_fake->GetSelectionShown(), 0);
  EXPECT_FALSE(m_doc.GetItem(0)->IsSelected());
}

// The pick survives moving between Values and Modify in either direction and is dropped when
// Delete is chosen.
TEST_F(SetToolTest, ModifyAndValuesKeepTheirPickedItem) {
  Add(MakeLine(0, 0, 1000, 0));
  g_currentTool = kToolValues;
  m_fake->AddPicked(m_doc.GetItem(0));
  m_fake->SetTool(kToolModify, -1);
  EXPECT_EQ(m_fake->GetPickCount(), 1);
  m_fake->SetTool(kToolValues, -1);
  EXPECT_EQ(m_fake->GetPickCount(), 1);
  m_fake->SetTool(kToolDelete, -1);
  EXPECT_EQ(m_fake->GetPickCount(), 0);
}

}  // namespace
}  // namespace zeph::testing

namespace zeph::testing {
namespace {

// Modify entered with a picked text item from Values starts editing it and leaves the typing
// prompt showing. Values keeps the edit, and Delete commits the text unchanged and drops the pick.
TEST_F(SetToolTest, TextEditedInModifyStaysForValuesAndIsCommittedOnLeaving) {
  DrawItemPtr text = CreateItem(kItemText);
  text->SetPosition(20 * Scale(), 40 * Scale());
  text->SetText(QStringLiteral("abc"));
  Add(std::move(text));
  g_currentTool = kToolValues;
  m_fake->AddPicked(m_doc.GetItem(0));
  m_fake->SetTool(kToolModify, -1);
  EXPECT_EQ(m_fake->GetTextState(), kTextEditing);
  EXPECT_EQ(m_view.Calls(QStringLiteral("SetPromptText 141")).size(), 1);
  // What the prompt area is left showing: the typing prompt, not Modify's own (none).
  const QStringList prompts = m_view.Calls(QStringLiteral("SetPromptText"));
  ASSERT_FALSE(prompts.isEmpty());
  EXPECT_EQ(prompts.back(), QStringLiteral("SetPromptText 141"));
  m_fake->SetTool(kToolValues, -1);
  EXPECT_EQ(m_fake->GetTextState(), kTextKept);
  EXPECT_EQ(m_fake->GetPickCount(), 1);
  m_fake->SetTool(kToolDelete, -1);
  EXPECT_EQ(m_fake->GetTextState(), kTextNone);
  EXPECT_EQ(m_fake->GetPickCount(), 0);
  ASSERT_EQ(m_doc.GetItemCount(), 1);
  EXPECT_EQ(m_doc.GetItem(0)->GetText(), QStringLiteral("abc"));
}

}  // namespace
}  // namespace zeph::testing

namespace zeph::testing {
namespace {

TEST_F(SetToolTest, RightClickEntersModifyOnTheItemUnderTheCursor) {
  Add(MakeLine(0, 0, 100 * Scale(), 0));
  Add(MakeLine(0, 50 * Scale(), 100 * Scale(), 50 * Scale()));
  g_currentTool = kToolLine;
  // The click is 48 rows above kHeight - 20, nearer the line at 50 * Scale() than the one at 0, so
  // item 1 is picked, and the tool buttons are redrawn exactly twice in this order.
  m_fake->OnRButtonUp(0, {60, kHeight - 20 - 48});
  EXPECT_EQ(g_currentTool, kToolModify);
  EXPECT_EQ(g_toolState, 3);
  EXPECT_EQ(
      m_view.Calls(QStringLiteral("DrawToolButton")),
      (QStringList{QStringLiteral("DrawToolButton 1 0"), QStringLiteral("DrawToolButton 22 3")}));
  ASSERT_EQ(m_fake->GetPickCount(), 1);
  EXPECT_EQ(m_fake->GetPicked(0), m_doc.GetItem(1));
  EXPECT_EQ(m_fake->GetSelectionShown(), 1);
  EXPECT_TRUE(m_doc.GetItem(0)->IsSelected());
  // A second right click in Modify moves the pick to the other item.
  m_fake->OnRButtonUp(0, {60, kHeight - 20 - 1});
  ASSERT_EQ(m_fake->GetPickCount(), 1);
  EXPECT_EQ(m_fake->GetPicked(0), m_doc.GetItem(0));
  EXPECT_TRUE(m_doc.GetItem(1)->IsSelected());
}

// On empty paper the tool still switches to Modify, but nothing is picked.
TEST_F(SetToolTest, RightClickOnEmptyPaperPicksNothing) {
  g_currentTool = kToolCircle;
  m_fake->OnRButtonUp(0, {60, 60});
  EXPECT_EQ(g_currentTool, kToolModify);
  EXPECT_EQ(m_fake->GetPickCount(), 0);
}

}  // namespace
}  // namespace zeph::testing

namespace zeph::testing {
namespace {

using RightClickTest = EditorTest;

// A window on which Modify cannot be chosen.
class CNoModifyWindow final : public CEditDrawing {
 public:
  // Modify is refused here; every other tool is left to the base class.
  bool IsToolAvailable(int tool) const override {
    return tool != kToolModify && CEditDrawing::IsToolAvailable(tool);
  }
};

TEST_F(RightClickTest, RefusedWhileModifyCannotBeUsed) {
  // The fixture's window is replaced, so size, showing, zoom and document are set up again for the
  // new one.
  m_window = std::make_unique<CNoModifyWindow>();
  m_window->resize(kWidth, kHeight);
  m_window->show();
  // The resize and show events still queued are processed before the zoom and document are set.
  QApplication::sendPostedEvents();
  SetZoom(8, 20, kHeight - 20);
  m_window->SetDocument(&m_doc);
  Add(MakeLine(0, 0, 100 * Scale(), 0));
  g_currentTool = kToolNewLine;
  // This right click lands right on the line, but with Modify unavailable the tool, the picks and
  // the selection stay as they were.
  m_window->OnRButtonUp(0, {60, kHeight - 20});
  EXPECT_EQ(g_currentTool, kToolNewLine);
  EXPECT_EQ(m_window->GetPickCount(), 0);
  EXPECT_FALSE(m_doc.GetItem(0)->IsSelected());
}

}  // namespace
}  // namespace zeph::testing

namespace zeph::testing {
namespace {

using CancelTest = FakeToolTest;

// The test runs for Move and Corner, with an undo group opened as a gesture would open it.
// Cancelling takes back only what was added inside the group and closes it, and the earlier line
// stays undoable.
TEST_F(CancelTest, CancellingUndoesOnlyWhatTheGestureRecorded) {
  Add(MakeLine(0, 0, 1000, 0));  // the user's previous step
  for (int tool : {kToolMove, kToolCorner}) {
    SCOPED_TRACE(tool);
    g_currentTool = tool;
    // A gesture that opened its group but changed nothing yet.
    m_fake->SetClickStep(1);
    m_doc.SetUndoGroup(1);
    m_fake->CancelOperation();
    EXPECT_EQ(m_doc.GetItemCount(), 1);
    EXPECT_EQ(m_doc.GetJournal().groupState, 0);
    // A gesture that changed the drawing.
    m_fake->SetClickStep(4);
    m_doc.SetUndoGroup(1);
    // These two lines are added inside the open group, so the cancel removes both of them.
    Add(MakeLine(0, 0, 0, 1000));
    Add(MakeLine(0, 0, 500, 500));
    m_fake->CancelOperation();
    EXPECT_EQ(m_doc.GetItemCount(), 1);
    EXPECT_EQ(m_doc.GetJournal().groupState, 0);
    EXPECT_EQ(m_fake->GetClickStep(), 0);
  }
  EXPECT_TRUE(m_doc.CanUndo()) << "the previous step is still there to undo";
}

}  // namespace
}  // namespace zeph::testing
