// The Ellipse tool: the first click gives the end of the axis with the values bar's slope,
// the second a point on the other axis. The tool takes the cursor as it is, without snapping.
#include <cmath>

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

// After the first axis's end, the other axis follows the cursor until the press and release.
constexpr int kStepOtherAxis = ClickStepOf(1, kPhaseBeforeDown);
constexpr int kStepOtherAxisDown = ClickStepOf(1, kPhaseDown);
constexpr int kStepOtherAxisReleased = ClickStepOf(1, kPhaseReleased);

}  // namespace

void CEditDrawing::ClickEllipse() {
  CClickTrace trace(2435);
  if (BeginClick(trace, 0) == nullptr) return;
  DrawingToolGesture& gesture = m_toolGesture;
  const bool starting = m_clickStep == kStepIdle;
  CDrawItem* ellipse = ToolConstruction(trace, kItemEllipse, kPromptEllipseAxis);
  if (ellipse == nullptr) return;
  if (starting) {
    ellipse->SetRotation(g_ellipseSlope);
    const double c = std::cos(g_ellipseSlope);
    const double s = std::sin(g_ellipseSlope);
    gesture.c2 = c * c;
    gesture.cs = c * s;
    gesture.s2 = s * s;
  }
  RemoveRubberBand();
  const int step = m_clickStep;
  DrawingPoint& axisEnd = gesture.first;
  if (step <= kStepFirstReleased) {
    axisEnd = g_cursorPoint;
    if (step == kStepFirstReleased) {
      m_clickStep = kStepOtherAxis;
      SetPrompt(kPromptPressDown);
    }
  } else {
    // The centre is the foot of the perpendicular from the cursor onto the first axis.
    const double px = g_cursorPoint.x;
    const double py = g_cursorPoint.y;
    const DrawingPoint foot{
        RoundToInt(px * gesture.c2 + (py - axisEnd.y) * gesture.cs + axisEnd.x * gesture.s2),
        RoundToInt(py * gesture.s2 + (px - axisEnd.x) * gesture.cs + axisEnd.y * gesture.c2)};
    ellipse->SetCentre(foot.x, foot.y);
    ellipse->SetSemiAxes(
        RoundToInt(VectorLength(axisEnd.x - foot.x, axisEnd.y - foot.y)),
        RoundToInt(VectorLength(g_cursorPoint.x - foot.x, g_cursorPoint.y - foot.y)));
    if (step == kStepOtherAxisReleased) {
      FinishConstruction();  // a semi-axis of 0 is refused
    } else {
      DrawRubberBand();
      if (step == kStepOtherAxisDown) ShowPromptText(kPromptEllipseOtherAxis);
    }
  }
  GetOwnerView().ShowCursorPoint();
}
