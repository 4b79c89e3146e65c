// Three single-click tools: Break cuts a line or curve at its crossings and offers the pieces
// one by one for keeping (the answers come through the prompt's Yes, No and Cancel), Extend
// lengthens a line from its nearest end to the next item it meets, and Origin sets the point
// the values bar measures its x and y read-outs from.
#include "document/document.h"
#include "document/wholedrawing.h"
#include "editor/clicktrace.h"
#include "editor/editdrawing.h"
#include "editor/editorstate.h"
#include "editor/ownerview.h"
#include "editor/prompts.h"
#include "items/geometry.h"
#include "items/intersect.h"
#include "support/log.h"
#include "support/screen.h"
#include "support/uiutil.h"

namespace {

constexpr int kMessageShapeProtected = 70;
constexpr int kMessageNothingAhead = 72;

}  // namespace

void CEditDrawing::ClickBreak() {
  CClickTrace trace(2462);
  CZephDoc* document = BeginClick(trace, kClickEndsWithoutDrawing);
  if (document == nullptr) return;
  if (m_clickStep == kStepIdle) {
    if (m_breakPieceIndex < 0) SetPrompt(kPromptBreak);
    m_clickStep = kStepFirstDown;
  }
  if (m_clickStep < kStepFirstReleased) return;
  m_clickStep = kStepIdle;
  // A click while the pieces are being offered waits for the answers.
  if (m_breakPieceIndex >= 0) {
    trace.Exit(kLogHandled);
    return;
  }
  CDrawItem* item = document->FindNearestItem(&GetMapping(), kPickCurves, nullptr, 0.0);
  if (item == nullptr) {
    SetPrompt(0);
    trace.Exit(kLogHandled);
    return;
  }
  if (item->GetGroupNumber() != 0) {
    ShowWarning(kMessageShapeProtected);
    trace.Exit(kLogHandled);
    return;
  }
  SetPrompt(0);
  ShowWaitCursor();
  document->SplitItemAtCrossings(item);
  HideWaitCursor();
  if (g_splitCount > 1) {
    HideCursorFeedback();
    {
      CCrossHairsHidden hidden(*this);
      DrawItem(item, BackgroundColourMode());
    }
    SetBreakOffer(item, 0);
    SetBreakFlashPhase(1);
    StartTimer(kTimerFlashBreak, 1);
    GetOwnerView().ResetValuesBarScroll();
    GetOwnerView().ShowBreakButtons();
  }
}

void CEditDrawing::ClickExtend() {
  CClickTrace trace(2463);
  CZephDoc* document = BeginClick(trace, kClickEndsWithoutDrawing);
  if (document == nullptr) return;
  if (m_clickStep == kStepIdle) {
    m_clickStep = kStepFirstDown;
    GetOwnerView().ResetValuesBarScroll();
    if (m_breakPieceIndex < 0) SetPrompt(kPromptExtend);
  }
  if (m_clickStep >= kStepFirstReleased) {
    SetPrompt(0);
    m_clickStep = kStepIdle;
    const CItemRef end = document->FindNearestPoint(&GetMapping(), kPointLinesOnly, 1);
    if (end.IsInvalid()) {
      trace.Exit(kLogHandled);
      return;
    }
    const int extended = document->ExtendLineEnd(end);
    if (extended == 1) {
      HideCursorFeedback();
      DrawItem(document->GetRefItem(end), kDrawOwnColour);
    } else if (extended == CZephDoc::kExtendBeyondEdges) {
      ShowWarning(kIdsBeyondTheDrawing);
    } else {
      ShowWarning(kMessageNothingAhead);
    }
  }
  GetOwnerView().ShowCursorPoint();
}

void CEditDrawing::ClickOrigin() {
  CClickTrace trace(2464);
  SetSnapDistance();
  // While the origin is chosen the read-outs show drawing coordinates.
  g_readoutOrigin = {};
  if (m_clickStep == kStepIdle) {
    m_clickStep = kStepFirstDown;
    SetPrompt(kPromptOrigin);
  }
  ClearMarks();
  SnapPoint(g_snapMode);
  if (m_clickStep < kStepFirstReleased) {
    ShowSnapPointValues(0);
    DrawMark(g_snapPoint.x, g_snapPoint.y, nullptr, 1);
  } else {
    g_readoutOrigin = g_snapPoint;
    g_snapPoint = g_cursorPoint;
    SetPrompt(0);
    ShowSnapPointValues(0);
    m_clickStep = kStepIdle;
  }
}
