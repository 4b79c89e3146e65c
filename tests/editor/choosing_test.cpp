// Choosing items: dormant and chosen items on the screen, whole groups, the pick list, objects
// chosen from the object list, recolouring as one undo step and the choice after an undo.
#include "editor_fixture.h"
#include "items/intersect.h"
#include "recording_view.h"

namespace zeph::testing {
namespace {

class ChoosingTest : public EditorTest {
 protected:
  // The view is given the document and handed to the window before drawing is attached, so each
  // test starts with a window that can paint and a view that records what the window asks of it.
  void SetUp() override {
    EditorTest::SetUp();
    m_view.document = &m_doc;
    m_window->SetOwnerView(&m_view);
    m_window->AttachDrawing();
  }

  // A line on device row `row` from column 20 to 120, of an object and a group.
  void AddRowLine(int row, int object = 0, int group = 0, ColourRef colour = kRed) {
    // Document y counts up from the bottom with a 20-pixel margin, so row 20 gives y = (kHeight -
    // 40) * s. Likewise x from 0 to 100 * s lands on columns 20 to 120, which puts the probe
    // column 60 inside every such line.
    const int s = Scale();
    const int y = (kHeight - 20 - row) * s;
    DrawItemPtr line = MakeLine(0, y, 100 * s, y, colour);
    line->SetGroupNumber(group);
    // SetObjectNumber takes a 16-bit value, so the int is narrowed; the tests only pass small
    // object numbers.
    line->SetObjectNumber(static_cast<std::int16_t>(object));
    Add(std::move(line));
  }
  // Turns the choosing display on with every item marked. In these tests an item whose selected
  // flag is set is painted in the dormant colour, and choosing it clears that flag.
  void StartChoice() {
    m_window->SetSelectionShown(1);
    m_window->SetAllSelected(1);
  }
  // Pixel results are compared with the highlight colour after clearing the bits outside
  // kColourMask.
  ColourRef Dormant() const { return g_highlightColour & kColourMask; }

  // Records each call the window makes on its owner view; Calls returns the entries for one call
  // name, each written with its argument.
  CRecordingView m_view;
};

TEST_F(ChoosingTest, OneLineOfAShapeChoosesTheWholeGroup) {
  for (int row : {20, 30, 40, 50}) AddRowLine(row, 0, 7);
  AddRowLine(70);
  StartChoice();
  EXPECT_EQ(Pixel(60, 20), Dormant());
  // Toggling one member of group 7 on puts all four members in the pick list, so the count is 4
  // rather than 1. Their rows switch from dormant to their own red, while the ungrouped line on
  // row 70 stays dormant.
  ASSERT_EQ(m_window->ToggleChosen(m_doc.GetItem(2), 1, 1), 1);
  EXPECT_EQ(m_window->GetPickCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(m_doc.GetItem(i)->IsSelected()) << i;
  EXPECT_TRUE(m_doc.GetItem(4)->IsSelected());
  EXPECT_EQ(Pixel(60, 20), kRed);
  EXPECT_EQ(Pixel(60, 50), kRed);
  EXPECT_EQ(Pixel(60, 70), Dormant());
  // Choosing it again changes nothing; un-choosing takes the group back out.
  m_window->ToggleChosen(m_doc.GetItem(0), 1, 1);
  EXPECT_EQ(m_window->GetPickCount(), 4);
  // Un-choosing any member, here item 3, removes the whole group, so the count falls from 4 to 0.
  m_window->ToggleChosen(m_doc.GetItem(3), 0, 1);
  EXPECT_EQ(m_window->GetPickCount(), 0);
  EXPECT_EQ(Pixel(60, 30), Dormant());
}

TEST_F(ChoosingTest, UnchoosingAnItemNotPickedIsAGlitchWithNoChange) {
  AddRowLine(20);
  AddRowLine(40);
  StartChoice();
  m_window->ToggleChosen(m_doc.GetItem(0), 1, 1);
  // Item 1 is chosen behind the pick list's back.
  m_doc.GetItem(1)->ClearSelected();
  // The pick list keeps only item 0, item 1 stays cleared, and glitch 2424 is reported.
  m_window->ToggleChosen(m_doc.GetItem(1), 0, 1);
  EXPECT_EQ(m_window->GetPickCount(), 1);
  EXPECT_EQ(m_window->GetPicked(0), m_doc.GetItem(0));
  EXPECT_FALSE(m_doc.GetItem(1)->IsSelected());
  ExpectGlitch(2424, 1);
}

TEST_F(ChoosingTest, UnchoosingADormantItemChangesNothing) {
  AddRowLine(20);
  StartChoice();
  // Item 0 is still dormant and was never picked, so the chosen count stays 0 and the item keeps
  // its flag.
  m_window->ToggleChosen(m_doc.GetItem(0), 0, 0);
  EXPECT_EQ(m_window->GetChosenCount(), 0);
  EXPECT_TRUE(m_doc.GetItem(0)->IsSelected());
}

TEST_F(ChoosingTest, ChoosingAnObjectFirstMakesEverythingElseDormant) {
  AddRowLine(20, 3);
  AddRowLine(40, 4);
  AddRowLine(60, 3);
  g_currentTool = kToolRotate;
  // With nothing shown yet, choosing object 3 turns the choosing display on. It picks both
  // object-3 lines, 2 items, and leaves the object-4 line on row 40 dormant. The OK button is
  // enabled because something is chosen.
  m_window->ChooseObject(3, 0);
  EXPECT_EQ(m_window->GetSelectionShown(), 1);
  EXPECT_EQ(m_window->GetChosenCount(), 2);
  EXPECT_EQ(Pixel(60, 20), kRed);
  EXPECT_EQ(Pixel(60, 40), Dormant());
  EXPECT_EQ(m_view.Calls(QStringLiteral("EnableOKButton")).last(),
            QStringLiteral("EnableOKButton 1"));
  // The second argument 1 takes object 3 back out; with the count at 0 the last OK-button call
  // disables it.
  m_window->ChooseObject(3, 1);
  EXPECT_EQ(m_window->GetChosenCount(), 0);
  EXPECT_EQ(m_view.Calls(QStringLiteral("EnableOKButton")).last(),
            QStringLiteral("EnableOKButton 0"));
}

TEST_F(ChoosingTest, IdentifyHoldsOneObjectAtATime) {
  AddRowLine(20, 3);
  AddRowLine(40, 4);
  g_currentTool = kToolObject;
  g_toolState = 9;
  m_window->ChooseObject(3, 0);
  // Under kToolObject with state 9, choosing object 4 replaces object 3. Item 0 turns dormant
  // again, so exactly one item is chosen and the current object becomes 4.
  m_window->ChooseObject(4, 0);
  EXPECT_TRUE(m_doc.GetItem(0)->IsSelected());
  EXPECT_FALSE(m_doc.GetItem(1)->IsSelected());
  EXPECT_EQ(m_window->GetChosenCount(), 1);
  EXPECT_EQ(g_currentObject, 4);
  EXPECT_EQ(g_objectChosen, 1);
}

TEST_F(ChoosingTest, StretchLeavesShapesDormantAndWarnsOnce) {
  AddRowLine(20, 3, 9);
  AddRowLine(40, 3);
  g_currentTool = kToolStretch;
  g_stretchWarningArmed = 1;
  // Calling ChooseObject twice with the warning armed shows one message in all. The line in group
  // 9 stays dormant, and only the ungrouped object-3 line is chosen.
  m_window->ChooseObject(3, 0);
  m_window->ChooseObject(3, 0);
  EXPECT_TRUE(m_doc.GetItem(0)->IsSelected());
  EXPECT_FALSE(m_doc.GetItem(1)->IsSelected());
  EXPECT_EQ(m_presenter.shown().size(), 1u);
}

TEST_F(ChoosingTest, RecolouringTheChosenItemsIsOneUndoStep) {
  AddRowLine(20);
  AddRowLine(40);
  AddRowLine(60);
  StartChoice();
  g_currentTool = kToolColour;
  m_window->ToggleChosen(m_doc.GetItem(0), 1, 0);
  m_window->ToggleChosen(m_doc.GetItem(2), 1, 0);
  EXPECT_EQ(m_window->GetChosenCount(), 2);
  // Only the two chosen items, 0 and 2, turn blue; item 1 keeps red. Recolouring also ends
  // choosing, so the display flag drops to 0 and row 40 is painted in red, not dormant.
  m_window->RecolourChosen(static_cast<int>(kBlue));
  EXPECT_EQ(m_doc.GetItem(0)->GetColour(), static_cast<int>(kBlue));
  EXPECT_EQ(m_doc.GetItem(1)->GetColour(), static_cast<int>(kRed));
  EXPECT_EQ(m_doc.GetItem(2)->GetColour(), static_cast<int>(kBlue));
  EXPECT_EQ(m_window->GetSelectionShown(), 0);
  EXPECT_EQ(Pixel(60, 40), kRed) << "choosing ended: nothing dormant";
  QImage scratch(8, 8, QImage::Format_RGB32);
  CImageContext dc(scratch);
  // A single Undo restores both items, so the two colour changes were recorded as one step.
  m_doc.Undo(&dc, &m_window->GetMapping(), 1);
  EXPECT_EQ(m_doc.GetItem(0)->GetColour(), static_cast<int>(kRed));
  EXPECT_EQ(m_doc.GetItem(2)->GetColour(), static_cast<int>(kRed));
}

TEST_F(ChoosingTest, AfterAnUndoTheChoiceFollowsTheDrawing) {
  AddRowLine(20);
  AddRowLine(40);
  g_currentTool = kToolDelete;
  StartChoice();
  m_window->ToggleChosen(m_doc.GetItem(1), 1, 0);
  QImage scratch(8, 8, QImage::Format_RGB32);
  CImageContext dc(scratch);
  m_doc.Undo(&dc, &m_window->GetMapping(), 1);  // the chosen line goes
  ASSERT_EQ(m_doc.GetItemCount(), 1);
  // Earlier calls are cleared so that the check below sees only what ResyncChoice does: exactly
  // one call, disabling OK.
  m_view.calls.clear();
  // The undo removed item 1, the chosen line, so resyncing leaves nothing chosen.
  m_window->ResyncChoice();
  EXPECT_EQ(m_window->GetChosenCount(), 0);
  EXPECT_EQ(m_view.Calls(QStringLiteral("EnableOKButton")),
            QStringList{QStringLiteral("EnableOKButton 0")});
}

TEST_F(ChoosingTest, ModifyKeepsOnlyAPickStillInTheDrawing) {
  AddRowLine(20);
  AddRowLine(40);
  g_currentTool = kToolModify;
  g_toolState = 3;
  m_window->AddToPickList(m_doc.GetItem(1));
  QImage scratch(8, 8, QImage::Format_RGB32);
  CImageContext dc(scratch);
  // Undo removes item 1, the last line added and the one picked, so the resync must drop it from
  // the pick list.
  m_doc.Undo(&dc, &m_window->GetMapping(), 1);
  m_window->ResyncChoice();
  EXPECT_EQ(m_window->GetPickCount(), 0);
}

}  // namespace
}  // namespace zeph::testing

namespace zeph::testing {
namespace {

TEST_F(ChoosingTest, RepeatCopyAlongAFixedOffsetIsOneUndoStep) {
  AddRowLine(20);
  AddRowLine(40);
  StartChoice();
  m_window->ToggleChosen(m_doc.GetItem(0), 1, 0);
  g_copyDistance = 10000;
  g_copyDistanceSet = 1;
  g_copyAngle = 0;
  g_copyAngleSet = 1;
  g_actionCount = 3;
  // Three copies of the chosen item 0 are appended, each 10000 units further along x at angle 0.
  // Copy j sits at index 1 + j, so copy 2 is item 3 and starts at x0 + 20000. The document grows
  // from 2 items to 5.
  m_window->RepeatCopy();
  ASSERT_EQ(m_doc.GetItemCount(), 5);
  int x0 = 0;
  int y0 = 0;
  m_doc.GetItem(0)->GetStart(x0, y0);
  for (int j = 1; j <= 3; ++j) {
    int x = 0;
    int y = 0;
    m_doc.GetItem(1 + j)->GetStart(x, y);
    EXPECT_EQ(x, x0 + j * 10000) << j;
    EXPECT_EQ(y, y0) << j;
    EXPECT_TRUE(m_doc.GetItem(1 + j)->IsSelected()) << "copies stay dormant";
  }
  EXPECT_TRUE(m_doc.GetItem(0)->IsSelected());
  QImage scratch(8, 8, QImage::Format_RGB32);
  CImageContext dc(scratch);
  // One Undo takes all three copies away, back to 2 items.
  m_doc.Undo(&dc, &m_window->GetMapping(), 1);
  EXPECT_EQ(m_doc.GetItemCount(), 2);
}

TEST_F(ChoosingTest, RepeatCopyNeedsDistanceAndAngle) {
  AddRowLine(20);
  g_copyDistanceSet = 1;
  // Only the distance is marked set, so nothing is copied and glitch 2408 is reported.
  m_window->RepeatCopy();
  EXPECT_EQ(m_doc.GetItemCount(), 1);
  ExpectGlitch(2408, 1);
}

TEST_F(ChoosingTest, BreakOfferPaintsTheKeptPiecesInPlaceOfTheItem) {
  const int s = Scale();
  AddRowLine(30);  // the item being broken (red), columns 20 to 120
  std::vector<DrawItemPtr> pieces;
  pieces.push_back(MakeLine(0, (kHeight - 50) * s, 30 * s, (kHeight - 50) * s, kBlue));
  pieces.push_back(MakeLine(30 * s, (kHeight - 50) * s, 60 * s, (kHeight - 50) * s, kBlue));
  pieces.push_back(MakeLine(60 * s, (kHeight - 50) * s, 100 * s, (kHeight - 50) * s, kBlue));
  // The pieces lie on document row kHeight - 50, which is device row 30, the item's own row. Probe
  // columns 35, 65 and 100 fall in pieces 0, 1 and 2.
  g_splitPieces = {pieces[0].get(), pieces[1].get(), pieces[2].get()};
  g_splitKeep = {1, 1, 1};
  m_window->SetBreakOffer(m_doc.GetItem(0), 2);  // pieces 0 and 1 answered "keep"
  Repaint();
  // The pieces lie on the item's row 30: columns 20-50, 50-80 and 80-120.
  EXPECT_EQ(Pixel(35, 30), kBlue);
  EXPECT_EQ(Pixel(65, 30), kBlue) << "the piece just kept is painted too";
  // Piece 2 has not been answered, and the whole red item is not drawn in its place, so column 100
  // shows background while the item itself is not marked invisible.
  EXPECT_EQ(Pixel(100, 30), Background()) << "neither the whole item nor an unanswered piece";
  EXPECT_FALSE(m_doc.GetItem(0)->IsInvisible());
  // The globals hold raw pointers into pieces, which is destroyed when the test ends, so the offer
  // and both globals are cleared first.
  m_window->SetBreakOffer(nullptr, -1);
  g_splitPieces.clear();
  g_splitKeep.clear();
}

}  // namespace
}  // namespace zeph::testing

namespace zeph::testing {
namespace {

TEST_F(ChoosingTest, CurveHandlesShowRepaintAndLeaveNothingBehind) {
  const int s = Scale();
  DrawItemPtr curve = CreateItem(kItemBezier);
  curve->SetStart(10 * s, 10 * s);
  curve->SetEnd(100 * s, 10 * s);
  curve->SetControlPoint(0, 30.0 * s, 70.0 * s);
  curve->SetControlPoint(1, 80.0 * s, 70.0 * s);
  curve->SetColour(static_cast<int>(kRed));
  Add(std::move(curve));
  Repaint();
  const QImage before = m_window->BackBuffer().copy();
  g_currentTool = kToolModify;
  g_toolState = 4;
  m_window->AddToPickList(m_doc.GetItem(0));
  m_window->DrawCurveHandles(0, nullptr);
  EXPECT_EQ(m_window->GetGripCount(), 2);
  // Control point 0 at (30 * s, 70 * s) maps to column 20 + 30 and row kHeight - 20 - 70, the same
  // mapping AddRowLine uses, and there the window finds grip 0.
  EXPECT_EQ(m_window->FindGrip(20 + 30, kHeight - 20 - 70), 0);
  const QImage shown = m_window->BackBuffer().copy();
  EXPECT_NE(shown, before);
  Repaint();
  EXPECT_EQ(m_window->BackBuffer(), shown) << "a paint draws the lines and grips again";
  // Step 2 takes the handles away, leaving 0 grips, and restores the buffer exactly as it was
  // before they were shown.
  m_window->DrawCurveHandles(2, nullptr);
  EXPECT_EQ(m_window->GetGripCount(), 0);
  EXPECT_EQ(m_window->BackBuffer(), before);
}

TEST_F(ChoosingTest, CurveHandlesNeedAPickedCurve) {
  g_toolState = 4;
  m_window->DrawCurveHandles(0, nullptr);
  // With no curve picked, drawing handles reports glitch 2421.
  ExpectGlitch(2421, 1);
}

}  // namespace
}  // namespace zeph::testing

namespace zeph::testing {
namespace {

TEST_F(ChoosingTest, HiddenObjectsLeaveTheScreenUnlessShown) {
  AddRowLine(20);
  AddRowLine(40);
  m_doc.GetItem(1)->SetHidden();
  Repaint();
  // Setting the hidden mark alone changes nothing on screen until RefreshHiddenObjects runs.
  EXPECT_EQ(Pixel(60, 40), kRed);
  m_window->RefreshHiddenObjects(1);
  EXPECT_EQ(g_hiddenObjectsExist, 1);
  EXPECT_TRUE(m_doc.GetItem(1)->IsInvisible());
  EXPECT_EQ(Pixel(60, 40), Background());
  Repaint();
  EXPECT_EQ(Pixel(60, 40), Background());
  g_showHiddenObjects = 1;
  // With g_showHiddenObjects set, the refresh makes item 1 visible and paints it red again.
  m_window->RefreshHiddenObjects(1);
  EXPECT_FALSE(m_doc.GetItem(1)->IsInvisible());
  EXPECT_EQ(Pixel(60, 40), kRed);
  // Choosing what to hide: the hidden item is shown dormant and loses its mark.
  g_toolState = 8;
  m_window->SetSelectionShown(1);
  m_window->RefreshHiddenObjects(1);
  EXPECT_FALSE(m_doc.GetItem(1)->IsHidden());
  EXPECT_TRUE(m_doc.GetItem(1)->IsSelected());
  EXPECT_EQ(Pixel(60, 40), Dormant());
  EXPECT_EQ(Pixel(60, 20), kRed);
}

TEST_F(ChoosingTest, ItemsOfTheSelectedPointsEachOnce) {
  const int s = Scale();
  Add(MakeLine(0, 0, 50 * s, 0));
  Add(MakeLine(50 * s, 0, 50 * s, 50 * s));
  Add(MakeLine(0, 90 * s, 50 * s, 90 * s));
  // Items 0 and 1 both end at (50 * s, 0), and item 2 lies 90 * s away from that point.
  m_doc.SelectPointsAt(50 * s, 0);
  ASSERT_EQ(m_window->PickItemsOfPoints(), 1);
  ASSERT_EQ(m_window->GetPickCount(), 2);
  EXPECT_EQ(m_window->GetPicked(0), m_doc.GetItem(0));
  EXPECT_EQ(m_window->GetPicked(1), m_doc.GetItem(1));
  m_window->ShowGripsOfList({m_doc.GetItem(0), m_doc.GetItem(1)});
  // Items 0 and 1 have four ends between them, and the shared end at (50 * s, 0) counts once,
  // leaving 3 grips.
  EXPECT_EQ(m_window->GetGripCount(), 3) << "the shared end is one grip";
}

}  // namespace
}  // namespace zeph::testing

namespace zeph::testing {
namespace {

TEST_F(ChoosingTest, CancellingABreakOfferTakesEveryShownPieceAwayAndShowsTheItemWhole) {
  const int s = Scale();
  AddRowLine(30);  // the item being broken
  g_currentTool = kToolBreak;
  // Pieces drawn two rows below the item, so that what cancelling erases can be seen apart
  // from the item drawn whole again.
  const int y = (kHeight - 20 - 32) * s;
  std::vector<DrawItemPtr> pieces;
  pieces.push_back(MakeLine(0, y, 30 * s, y, kBlue));
  pieces.push_back(MakeLine(30 * s, y, 60 * s, y, kBlue));
  pieces.push_back(MakeLine(60 * s, y, 100 * s, y, kBlue));
  g_splitPieces = {pieces[0].get(), pieces[1].get(), pieces[2].get()};
  g_splitKeep = {1, 1, 1};
  m_window->SetBreakOffer(m_doc.GetItem(0), 2);  // pieces 0 and 1 kept, piece 2 offered
  // Setting the offer starts the flash at phase 1.
  ASSERT_EQ(m_window->GetBreakFlashPhase(), 1);
  Repaint();
  m_window->DrawItem(pieces[2].get(), kDrawOwnColour);  // the offered piece flashing on
  EXPECT_EQ(Pixel(65, 32), kBlue);
  // Cancelling erases every piece on row 32 and redraws the item on row 30. It clears the piece
  // index to -1 and asks the view once to remove the prompt buttons.
  m_window->OnPromptCancel();
  EXPECT_EQ(Pixel(35, 32), Background());
  EXPECT_EQ(Pixel(65, 32), Background()) << "the piece just answered keep goes too";
  EXPECT_EQ(Pixel(100, 32), Background()) << "the offered piece, shown at the time";
  EXPECT_EQ(Pixel(65, 30), kRed);
  EXPECT_EQ(m_window->GetBreakPieceIndex(), -1);
  EXPECT_EQ(m_view.Calls(QStringLiteral("RemovePromptButtons")).size(), 1);
  // A paint now shows the item whole.
  Repaint();
  EXPECT_EQ(Pixel(100, 30), kRed);
  g_splitPieces.clear();
  g_splitKeep.clear();
}

TEST_F(ChoosingTest, PromptCancelBelongsToBreak) {
  AddRowLine(30);
  g_currentTool = kToolMove;
  m_window->OnPromptCancel();
  // Cancel only applies to the break tool: under kToolMove it reports glitch 2410 and leaves the
  // prompt buttons alone.
  ExpectGlitch(2410, 1);
  EXPECT_TRUE(m_view.Calls(QStringLiteral("RemovePromptButtons")).empty());
}

TEST_F(ChoosingTest, TheSymbolBeingInsertedSurvivesAPaintAndIsErasedCleanly) {
  const int s = Scale();
  AddRowLine(30);
  CZephDoc symbol;
  DrawItemPtr part = MakeLine(10 * s, 60 * s, 80 * s, 100 * s, kBlue);
  ASSERT_EQ(symbol.AddItem(part), 1);
  CZephDoc* const savedSymbol = g_symbolDoc;
  // The global is saved above and restored at the end, because symbol is local and is destroyed
  // when the test returns.
  g_symbolDoc = &symbol;
  Repaint();
  const QImage before = m_window->BackBuffer().copy();
  g_currentTool = kToolInsert;
  m_window->SetClickStep(1);
  m_window->SetOnlyGrip(10 * s, 60 * s);
  m_window->DrawSymbolFeedback(nullptr);
  // The test sets the drawn flag itself after drawing; EraseFeedback is expected to clear it to 0,
  // remove the single grip and restore the buffer from before.
  m_window->SetFeedbackDrawn(1);
  const QImage shown = m_window->BackBuffer().copy();
  EXPECT_NE(shown, before);
  Repaint();
  EXPECT_EQ(m_window->BackBuffer(), shown) << "the paint draws the moving symbol again";
  m_window->EraseFeedback();
  EXPECT_EQ(m_window->BackBuffer(), before);
  EXPECT_EQ(m_window->GetGripCount(), 0);
  EXPECT_EQ(m_window->IsFeedbackDrawn(), 0);
  // The click step and the symbol document are reset so that later tests start without a pending
  // insert.
  m_window->SetClickStep(0);
  g_symbolDoc = savedSymbol;
}

}  // namespace
}  // namespace zeph::testing
