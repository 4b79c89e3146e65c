// The Curve tool: start, end, then the control point at the start and the control point at
// the end, each control point shown by its control line while it is placed.
#include <cmath>
#include <numbers>

#include "document/document.h"
#include "editor/clicktrace.h"
#include "editor/editdrawing.h"
#include "editor/editorstate.h"
#include "editor/ownerview.h"
#include "editor/prompts.h"
#include "editor/toolparams.h"
#include "items/geometry.h"
#include "support/log.h"
#include "support/numbers.h"

namespace {

// The end of the curve, then its two control points, each placed by a press and release.
constexpr int kStepEndPoint = ClickStepOf(1, kPhaseBeforeDown);
constexpr int kStepEndDown = ClickStepOf(1, kPhaseDown);
constexpr int kStepEndReleased = ClickStepOf(1, kPhaseReleased);
constexpr int kStepStartControl = ClickStepOf(2, kPhaseBeforeDown);
constexpr int kStepStartControlDown = ClickStepOf(2, kPhaseDown);
constexpr int kStepStartControlReleased = ClickStepOf(2, kPhaseReleased);
constexpr int kStepEndControl = ClickStepOf(3, kPhaseBeforeDown);
constexpr int kStepEndControlDown = ClickStepOf(3, kPhaseDown);

// Length and angle of the control point from its end of the curve, into the read-outs.
void ReadControl(const DrawingPoint& from) {
  const double dx = static_cast<double>(g_cursorPoint.x) - from.x;
  const double dy = static_cast<double>(g_cursorPoint.y) - from.y;
  if (dx == 0.0) {
    g_readoutAngle = dy >= 0.0 ? std::numbers::pi / 2.0 : 3.0 * std::numbers::pi / 2.0;
  } else {
    g_readoutAngle = AngleOf(dy, dx);
  }
  g_readoutLength = Hypot(dx, dy);
}

}  // namespace

void CEditDrawing::ClickCurve() {
  CClickTrace trace(2436);
  CZephDoc* document = BeginClick(trace, kClickSnaps);
  if (document == nullptr) return;
  DrawingToolGesture& gesture = m_toolGesture;
  const bool starting = m_clickStep == kStepIdle;
  CDrawItem* curve = ToolConstruction(trace, kItemBezier, kPromptCurveStart);
  if (curve == nullptr) return;
  if (starting) gesture.controlLine = -1;
  RemoveRubberBand();
  IOwnerView& view = GetOwnerView();
  DrawingPoint& start = gesture.first;
  DrawingPoint& end = gesture.second;
  const int step = m_clickStep;
  if (step <= kStepFirstReleased) {
    SnapAndMark();
    start = g_snapPoint;
    curve->SetStart(start.x, start.y);
    if (step == kStepFirstReleased) {
      m_clickStep = kStepEndPoint;
      ShowPromptText(kPromptPressDown);
      document->SelectPointsAt(start.x, start.y);
    }
    ShowSnapPointValues(0);
  } else if (step <= kStepEndReleased) {
    SnapAndMarkFrom(start);
    end = g_snapPoint;
    curve->SetEnd(end.x, end.y);
    if (step == kStepEndReleased) {
      if (start == end) {
        // Start and end together make no curve: the gesture ends without one.
        DropConstruction();
        trace.Exit(kLogHandled, 1);
        return;
      }
      m_clickStep = kStepStartControl;
      SetPrompt(kPromptPressDown);
      gesture.controlLine = -1;
    }
    if (step == kStepEndDown) ShowPromptText(kPromptCurveEnd);
    ShowSnapPointValues(0);
  } else {
    // The fixed start and end stay marked until the curve is finished: what took the marks
    // off with the rest of the feedback (an undo, the mouse leaving the drawing) leaves the
    // next event to mark them again, once each.
    if (GetMarkCount() == 0) {
      const CViewMapping& m = GetMapping();
      DrawMark(start.x, start.y, nullptr, 1);
      if (m.DrawingToDeviceX(start.x) != m.DrawingToDeviceX(end.x) ||
          m.DrawingToDeviceY(start.y) != m.DrawingToDeviceY(end.y)) {
        DrawMark(end.x, end.y, nullptr, 1);
      }
    }
    // The control points lie exactly at the cursor, whatever the snapping.
    const int end0 = step <= kStepStartControlReleased ? 0 : 1;
    if (gesture.controlLine < end0) {
      // The lines before this one show again when they were taken off the screen (the mouse
      // left the drawing): every line up to the index is on the screen.
      for (int line = gesture.controlLine + 1; line < end0; ++line) ToggleControlLine(line);
      gesture.controlLine = end0;
    } else {
      ToggleControlLine(end0);
    }
    g_snapPoint = g_cursorPoint;
    curve->SetControlPoint(end0, g_cursorPoint.x, g_cursorPoint.y);
    ToggleControlLine(end0);
    ReadControl(end0 == 0 ? start : end);
    if (end0 == 0) {
      // Only the control line shows while the first control point is placed.
      if (step == kStepStartControlReleased) {
        m_clickStep = kStepEndControl;
        ShowPromptText(kPromptPressDown);
      }
      if (step == kStepStartControlDown) ShowPromptText(kPromptControlStart);
    } else {
      if (curve->IsValid()) DrawRubberBand();
      if (step == kStepEndControlDown) ShowPromptText(kPromptControlEnd);
    }
    view.ShowCurveValues();
  }
  if (m_clickStep > kStepEndControlDown) {
    EraseControlLines();
    ClearMarks();
    FinishConstruction();
  }
}

void CEditDrawing::EraseControlLines() {
  if (m_toolGesture.controlLine >= 0) ToggleControlLine(0);
  if (m_toolGesture.controlLine >= 1) ToggleControlLine(1);
  m_toolGesture.controlLine = -1;
}
