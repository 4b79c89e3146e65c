// The prompt buttons' handlers over an editor window: Delete's OK as one undo step, Move's OK
// taking the chosen items up, the transforms' value questions, removing shape protection, the
// fill order buttons and the glitches of buttons pressed for the wrong tool.
#include <numbers>
#include <optional>
#include <vector>

#include "editor/editordialogs.h"
#include "editor/ownerview.h"
#include "editor/tickelements.h"
#include "editor/valuesbarparams.h"
#include "editor/viewparts.h"
#include "editor_fixture.h"

namespace zeph::testing {
namespace {

// What the handlers ask of the view, one line per call.
class PromptView final : public IOwnerView {
 public:
  // Each overridden call appends one line here, so a test can check which calls were made and, by
  // comparing the whole list, their order too.
  QStringList calls;
  CZephDoc* document = nullptr;
  CZephDoc* GetDocument() const override { return document; }
  // Logs the call and reports 1 to the handler; nothing else happens.
  int CloseValueEditor() override {
    calls << QStringLiteral("CloseValueEditor");
    return 1;
  }
  void EnableOKButton(int enable) override { calls << QStringLiteral("EnableOK %1").arg(enable); }
  void SetRestartCaption(int id) override { calls << QStringLiteral("Restart %1").arg(id); }
  void SetPromptText(int id) override { calls << QStringLiteral("Prompt %1").arg(id); }
  void RemovePromptButtons() override { calls << QStringLiteral("RemoveButtons"); }
  void ShowObjectList(int show) override { calls << QStringLiteral("ObjectList %1").arg(show); }
  // Logs the call and reports 1, the same as CloseValueEditor.
  int RefreshObjectList() override {
    calls << QStringLiteral("RefreshObjectList");
    return 1;
  }
  void UpdateObjectListTicks() override { calls << QStringLiteral("UpdateTicks"); }
};

// The value question answered as the test says, counted.
class ValueDialogs final : public IEditorDialogs {
 public:
  // Every question counts, including the ones answered with Cancel, so the transform cases can
  // count how often a refused factor is asked for again.
  int asked = 0;
  int lastPrompt = 0;
  int lastHelp = 0;
  int answer = 0;  // 1 OK, 0 Cancel
  // What is typed at each question in turn (none: the box left empty); Cancel once they run
  // out.
  std::vector<std::optional<double>> values;
  // Returns 0 (Cancel) when answer is 0 or once asked passes values.size(); otherwise hands back
  // the asked-th entry. Example: values {-5, 3} gives -5 at the first question, 3 at the second
  // and Cancel at the third.
  int ChooseValue(double& v, int promptId, int helpTopic) override {
    ++asked;
    lastPrompt = promptId;
    lastHelp = helpTopic;
    if (answer == 0 || asked > static_cast<int>(values.size())) return 0;
    const std::optional<double>& typed = values[static_cast<std::size_t>(asked - 1)];
    // The box stores -1 for an empty box.
    v = typed.value_or(-1.0);
    // A typed -1 and an empty box both leave v at -1, so this return value is the only way the
    // handler can tell them apart.
    return typed ? kValueTyped : kValueLeftBlank;
  }
};

class PromptHandlersTest : public EditorTest {
 protected:
  // The view gets the document before the window uses it. The prompt parts and these dialogs are
  // installed as global hooks, and TearDown sets each hook back to nullptr.
  void SetUp() override {
    EditorTest::SetUp();
    m_view.document = &m_doc;
    m_window->SetOwnerView(&m_view);
    m_window->AttachDrawing();
    InstallEditorPromptParts();
    SetEditorDialogs(&m_dialogs);
  }
  void TearDown() override {
    SetEditorDialogs(nullptr);
    SetObjectListFactory(nullptr);
    SetPromptHandlers(nullptr);
    EditorTest::TearDown();
  }
  // The y is in drawing units, counted down from kHeight - 20. The Delete test reads the lines for
  // rows 20 and 40 back at pixel rows 20 and 40.
  void AddRowLine(int row, int group = 0) {
    const int s = Scale();
    const int y = (kHeight - 20 - row) * s;
    DrawItemPtr line = MakeLine(0, y, 100 * s, y);
    line->SetGroupNumber(group);
    Add(std::move(line));
  }
  // Puts the window into the choosing state that the Delete and Move tests start from; items are
  // then chosen one by one with ToggleChosen.
  void StartChoice() {
    m_window->SetSelectionShown(1);
    m_window->SetAllSelected(1);
  }
  IPromptHandlers& Handlers() { return GetPromptHandlers(); }
  // This checks that the call happened anywhere in the log, not where it happened.
  bool Called(const QString& call) const { return m_view.calls.contains(call); }

  PromptView m_view;
  ValueDialogs m_dialogs;
};

// Three of four lines are chosen. After OK only item 1 is left, and a single Undo brings back all
// four with the kept line at index 1 again, so the three removals were journaled as one step.
TEST_F(PromptHandlersTest, DeleteRemovesTheChosenItemsAsOneUndoStep) {
  for (int row : {20, 40, 60, 80}) AddRowLine(row);
  const CDrawItem* kept = m_doc.GetItem(1);
  g_currentTool = kToolDelete;
  StartChoice();
  m_window->ToggleChosen(m_doc.GetItem(0), 1, 0);
  m_window->ToggleChosen(m_doc.GetItem(2), 1, 0);
  m_window->ToggleChosen(m_doc.GetItem(3), 1, 0);
  ASSERT_EQ(m_window->GetChosenCount(), 3);
  Handlers().OnPromptOK(*m_window);
  ASSERT_EQ(m_doc.GetItemCount(), 1);
  EXPECT_EQ(m_doc.GetItem(0), kept);
  EXPECT_EQ(m_window->GetChosenCount(), 0);
  EXPECT_EQ(m_window->GetSelectionShown(), 0);
  EXPECT_TRUE(Called(QStringLiteral("EnableOK 0")));
  EXPECT_TRUE(Called(QStringLiteral("UpdateTicks")));
  // The deleted lines are gone from the screen, the kept one is not.
  Repaint();
  EXPECT_EQ(Pixel(60, 20), Background());
  EXPECT_EQ(Pixel(60, 40), kRed);
  m_doc.Undo(nullptr, nullptr, 1);
  EXPECT_EQ(m_doc.GetItemCount(), 4);
  EXPECT_EQ(m_doc.GetItem(1), kept);
}

TEST_F(PromptHandlersTest, MoveItemsWithNothingChosenOnlyDisablesOK) {
  AddRowLine(20);
  g_currentTool = kToolMove;
  g_toolSubMode = 1;
  StartChoice();
  // Earlier calls from SetUp and StartChoice are dropped, so the exact list below holds only what
  // OK did.
  m_view.calls.clear();
  Handlers().OnPromptOK(*m_window);
  // The whole list is compared, so any extra view call fails the test; no drag starts and the
  // choosing display stays on.
  EXPECT_EQ(m_view.calls, QStringList({QStringLiteral("CloseValueEditor"),
                                       QStringLiteral("EnableOK 0")}));
  EXPECT_EQ(g_moveDragging, 0);
  EXPECT_EQ(m_window->GetPickCount(), 0);
  EXPECT_EQ(m_window->GetSelectionShown(), 1);
}

TEST_F(PromptHandlersTest, MoveItemsTakesTheChosenItemsUp) {
  for (int row : {20, 40, 60}) AddRowLine(row);
  g_currentTool = kToolMove;
  g_toolSubMode = 1;
  StartChoice();
  // The items are chosen as 2 and then 0, so the checks below show that the picks follow the
  // drawing's order, not the order they were chosen in.
  m_window->ToggleChosen(m_doc.GetItem(2), 1, 0);
  m_window->ToggleChosen(m_doc.GetItem(0), 1, 0);
  Handlers().OnPromptOK(*m_window);
  EXPECT_EQ(g_moveDragging, 1);
  ASSERT_EQ(m_window->GetPickCount(), 2);
  // In the drawing's order.
  EXPECT_EQ(m_window->GetPicked(0), m_doc.GetItem(0));
  EXPECT_EQ(m_window->GetPicked(1), m_doc.GetItem(2));
  EXPECT_EQ(m_window->GetSelectionShown(), 0);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(m_doc.GetItem(i)->IsSelected()) << i;
  EXPECT_TRUE(Called(QStringLiteral("ObjectList 0")));
  EXPECT_TRUE(Called(QStringLiteral("Restart 57")));
  // The prompt text is the last call, made after the object list is hidden and the restart caption
  // is set.
  EXPECT_EQ(m_view.calls.last(), QStringLiteral("Prompt 161"));
  EXPECT_EQ(m_window->GetPromptId(), 161);
}

TEST_F(PromptHandlersTest, TransformsAskForTheirValueUnlessItIsFixed) {
  struct Case {
    int tool;
    int alreadySet;
    int answer;
    std::vector<std::optional<double>> typed;
    int asked;
    int setAfter;
    double valueAfter;
    int prompt;
    int refused = 0;  // factors refused with a message
  };
  const double pi = std::numbers::pi;
  // Angles are typed in degrees and stored in radians: 90 becomes pi / 2 and -1 becomes -pi / 180.
  // Factors are kept as typed. Enlarge keeps 100000000, while Stretch refuses 100000001.
  const Case cases[] = {
      // A fixed angle: no question, straight to the centre.
      {kToolRotate, 1, 1, {45.0}, 0, 1, 0.25, 163},
      {kToolRotate, 0, 1, {90.0}, 1, 1, pi / 2, 163},
      // Cancel still goes on to the centre, without a fixed angle.
      {kToolRotate, 0, 0, {90.0}, 1, 0, 0.25, 163},
      // An empty box fixes nothing, as Cancel does.
      {kToolRotate, 0, 1, {std::nullopt}, 1, 0, 0.25, 163},
      {kToolEnlarge, 0, 1, {2.5}, 1, 1, 2.5, 165},
      {kToolEnlarge, 0, 1, {std::nullopt}, 1, 0, 0.25, 165},
      // A typed -1 is a value: -1 degrees, or a factor refused as -5 is.
      {kToolRotate, 0, 1, {-1.0}, 1, 1, -pi / 180.0, 163},
      {kToolEnlarge, 0, 1, {-1.0}, 2, 0, 0.25, 165, 1},
      {kToolStretch, 0, 1, {0.5}, 1, 1, 0.5, 169},
      // A factor that can scale no item is refused and asked for again, until one can or
      // the question is cancelled.
      {kToolStretch, 0, 1, {0.0}, 2, 0, 0.25, 169, 1},
      {kToolStretch, 0, 1, {-5.0, 1e20, 100000001.0, 3.0}, 4, 1, 3.0, 169, 3},
      {kToolEnlarge, 0, 1, {1e20, 100000000.0}, 2, 1, 100000000.0, 165, 1},
      {kToolReflect, 0, 1, {3.0}, 0, 0, 0.25, 167},
  };
  for (const Case& c : cases) {
    g_currentTool = c.tool;
    // 0.25 works as a marker: a case that expects 0.25 afterwards shows the handler left the value
    // alone.
    g_rotateAngle = g_enlargeFactor = g_stretchFactor = 0.25;
    // All three flags are set from alreadySet, whatever the tool.
    g_rotateAngleSet = g_enlargeFactorSet = g_stretchFactorSet = c.alreadySet;
    m_dialogs.asked = 0;
    m_dialogs.answer = c.answer;
    m_dialogs.values = c.typed;
    // The click step starts at 0, so the 3 checked below is set by OK in each case.
    m_window->SetClickStep(0);
    m_view.calls.clear();
    // The presenter is emptied so refusal messages are counted per case.
    m_presenter.Clear();
    Handlers().OnPromptOK(*m_window);
    // Reflect reads g_rotateAngle, and for Reflect this only checks that the value stayed 0.25.
    const double value = c.tool == kToolEnlarge   ? g_enlargeFactor
                         : c.tool == kToolStretch ? g_stretchFactor
                                                  : g_rotateAngle;
    const int set = c.tool == kToolEnlarge   ? g_enlargeFactorSet
                    : c.tool == kToolStretch ? g_stretchFactorSet
                                             : g_rotateAngleSet;
    // An empty box prints as -1 followed by "(empty)", because value_or gives -1 for both.
    SCOPED_TRACE(::testing::Message()
                 << "tool " << c.tool << " typed " << c.typed.front().value_or(-1.0)
                 << (c.typed.front() ? "" : " (empty)"));
    EXPECT_EQ(m_dialogs.asked, c.asked);
    // One message for each refused factor. Example: {-5, 1e20, 100000001, 3} gives three refusals
    // and four questions before 3 is kept.
    ASSERT_EQ(m_presenter.shown().size(), static_cast<std::size_t>(c.refused));
    for (const auto& shown : m_presenter.shown()) {
      EXPECT_EQ(shown.text, QStringLiteral("Please type a proper value for the scale factor."));
    }
    // Reflect asks nothing, so its flag is not checked.
    if (c.tool != kToolReflect) {
      EXPECT_EQ(set, c.setAfter);
    }
    EXPECT_DOUBLE_EQ(value, c.valueAfter);
    // Every case ends at click step 3, whatever was answered.
    EXPECT_EQ(m_window->GetClickStep(), 3);
    EXPECT_TRUE(Called(QStringLiteral("RemoveButtons")));
    EXPECT_EQ(m_window->GetPromptId(), c.prompt);
  }
  // One more Rotate question after the table checks the prompt and help ids passed to ChooseValue.
  g_currentTool = kToolRotate;
  g_rotateAngleSet = 0;
  Handlers().OnPromptOK(*m_window);
  EXPECT_EQ(m_dialogs.lastPrompt, 512);
  EXPECT_EQ(m_dialogs.lastHelp, 51);
}

TEST_F(PromptHandlersTest, RemovingShapeProtectionFreesAGroupOfAnySize) {
  for (int size : {1, 3}) {
    SCOPED_TRACE(size);
    const int first = m_doc.GetItemCount();
    // The rows continue after earlier rounds (round two uses rows 30, 40 and 50), and the group
    // number changes per round (8, then 10).
    for (int i = 0; i < size; ++i) AddRowLine(20 + 10 * (first + i), 7 + size);
    g_currentTool = kToolModify;
    for (int i = 0; i < size; ++i) m_window->AddPicked(m_doc.GetItem(first + i));
    Handlers().OnPromptOK(*m_window);
    for (int i = 0; i < size; ++i) EXPECT_EQ(m_doc.GetItem(first + i)->GetGroupNumber(), 0);
    EXPECT_EQ(m_window->GetPickCount(), 0);
    EXPECT_EQ(m_window->GetSelectionShown(), 0);
  }
}

// The picks come from two groups, so OK changes no group number, keeps both picks and reports a
// glitch.
TEST_F(PromptHandlersTest, RemovingProtectionOfMixedGroupsIsAGlitch) {
  AddRowLine(20, 4);
  AddRowLine(40, 5);
  g_currentTool = kToolModify;
  m_window->AddPicked(m_doc.GetItem(0));
  m_window->AddPicked(m_doc.GetItem(1));
  Handlers().OnPromptOK(*m_window);
  EXPECT_EQ(m_doc.GetItem(0)->GetGroupNumber(), 4);
  EXPECT_EQ(m_doc.GetItem(1)->GetGroupNumber(), 5);
  EXPECT_EQ(m_window->GetPickCount(), 2);
  ExpectGlitch(2413, 6);
}

// A line is picked rather than a fill, so Bring to front leaves the order unchanged and reports a
// glitch.
TEST_F(PromptHandlersTest, OrderButtonsNeedOnePickedFill) {
  AddRowLine(20);
  AddRowLine(40);
  g_currentTool = kToolModify;
  m_window->AddPicked(m_doc.GetItem(0));
  const CDrawItem* first = m_doc.GetItem(0);
  Handlers().OnPromptBringToFront(*m_window);
  EXPECT_EQ(m_doc.GetItem(0), first);
  EXPECT_EQ(m_window->GetPickCount(), 1);
  ExpectGlitch(2411, 1);
}

// The verticals cross the horizontal line at x 1000 and x 2000. Yes on the first and last pieces
// and No on the middle one leave the item as the 1000 to 2000 piece.
TEST_F(PromptHandlersTest, YesAndNoAnswerEachPieceAndTheLastRebuildsTheItem) {
  Add(MakeLine(0, 500, 3000, 500));
  Add(MakeLine(1000, 0, 1000, 1000));
  Add(MakeLine(2000, 0, 2000, 1000));
  CDrawItem* item = m_doc.GetItem(0);
  ASSERT_EQ(m_doc.SplitItemAtCrossings(item), 4);
  g_currentTool = kToolBreak;
  // The offer starts at piece 0.
  m_window->SetBreakOffer(item, 0);
  Handlers().OnPromptYes(*m_window);  // the first piece goes
  EXPECT_EQ(m_window->GetBreakPieceIndex(), 1);
  EXPECT_EQ(m_window->GetBreakFlashPhase(), 1);
  Handlers().OnPromptNo(*m_window);  // the middle one stays
  EXPECT_EQ(m_window->GetBreakPieceIndex(), 2);
  // The middle piece is answered but the offer is still open, so the buttons stay.
  EXPECT_FALSE(Called(QStringLiteral("RemoveButtons")));
  Handlers().OnPromptYes(*m_window);  // the last goes: the offer ends
  EXPECT_EQ(m_window->GetBreakPieceIndex(), -1);
  EXPECT_TRUE(Called(QStringLiteral("RemoveButtons")));
  int x = 0;
  int y = 0;
  item->GetStart(x, y);
  EXPECT_EQ(x, 1000);
  item->GetEnd(x, y);
  EXPECT_EQ(x, 2000);
  // The removed pieces add no items; the count is still the three lines drawn.
  EXPECT_EQ(m_doc.GetItemCount(), 3);
  // One undo brings the whole line back.
  m_doc.Undo(nullptr, nullptr, 1);
  m_doc.GetItem(0)->GetEnd(x, y);
  EXPECT_EQ(x, 3000);
}

TEST_F(PromptHandlersTest, ButtonsOfOtherToolsChangeNothing) {
  AddRowLine(20);
  g_currentTool = kToolLine;
  Handlers().OnPromptOK(*m_window);
  EXPECT_EQ(m_doc.GetItemCount(), 1);
  ExpectGlitch(2413, 10);
  // The log is reset before each button, so each ExpectGlitch sees only that button's glitch.
  ResetLogState();
  Handlers().OnPromptYes(*m_window);
  ExpectGlitch(2415, 1);
  ResetLogState();
  Handlers().OnPromptSendToBack(*m_window);
  ExpectGlitch(2409, 1);
  // Restart of another tool is ignored without a glitch.
  ResetLogState();
  // With m_glitchExpected cleared, g_glitchCount at 0 shows that Restart logged nothing.
  m_glitchExpected = false;
  Handlers().OnPromptRestart(*m_window);
  EXPECT_EQ(g_glitchCount, 0);
}

}  // namespace
}  // namespace zeph::testing
