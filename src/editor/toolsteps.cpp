// Steps that several tools take alike: the start of every click handler, starting and checking
// a drawing tool's construction item, the drag of a Move gesture and an Object tool's release.
#include "document/document.h"
#include "editor/clicktrace.h"
#include "editor/editdrawing.h"
#include "editor/editorstate.h"
#include "items/geometry.h"
#include "support/log.h"
#include "support/numbers.h"
#include "support/strings.h"
#include "support/uiutil.h"

// Marks are cleared first, so the toggle after snapping shows the new snap mark alone.
void CEditDrawing::SnapAndMark() {
  ClearMarks();
  SnapPoint(g_snapMode);
  ToggleSnapMark();
}

// Two marks means an earlier snap mark is shown, and the toggle takes it off before snapping
// again; with none, the first point's mark is drawn again before the new snap mark.
void CEditDrawing::SnapAndMarkFrom(const DrawingPoint& first) {
  if (GetMarkCount() == 2) ToggleSnapMark();
  SnapPoint(g_snapMode);
  if (GetMarkCount() == 0) DrawMark(first.x, first.y, nullptr, 1);
  ToggleSnapMark();
}

void CEditDrawing::ReadMove(int mx, int my) {
  g_readoutMove = {mx, my};
  // A zero move has no direction, so its angle is 0.
  g_readoutAngle = mx == 0 && my == 0 ? 0.0 : AngleOf(my, mx);
  g_readoutLength = VectorLength(mx, my);
}

bool CEditDrawing::BeginConstruction(int type, int prompt) {
  DrawItemPtr item = CreateToolItem(type);
  if (!item) return false;
  item->SetColour(g_drawingColour);
  item->SetObjectNumber(g_currentObject);
  item->SetPenWidth(1);
  m_construction = std::move(item);
  m_feedbackDrawn = 0;
  if (GetDocument() != nullptr) GetDocument()->GetSelectedPoints().RemoveAll();
  m_clickStep = kStepFirstDown;
  SetPrompt(prompt);
  return true;
}

// A missing construction, or one of another kind, is reported as a glitch with the click step, and
// the gesture goes back to idle.
CDrawItem* CEditDrawing::ConstructionOfKind(int type, CClickTrace& trace) {
  CDrawItem* item = m_construction.get();
  if (item != nullptr && item->GetType() == type) return item;
  SetGlitchValue(m_clickStep);
  ReportGlitch(trace.code(), 1);
  m_clickStep = kStepIdle;
  trace.Exit(kLogInvalid);
  return nullptr;
}

CDrawItem* CEditDrawing::ToolConstruction(CClickTrace& trace, int type, int prompt) {
  // Only an idle tool starts a construction, and failing to make the item exits as out of memory;
  // either way the item is then checked for the right kind.
  if (m_clickStep == kStepIdle && !BeginConstruction(type, prompt)) {
    trace.Exit(kLogMemory);
    return nullptr;
  }
  return ConstructionOfKind(type, trace);
}

void CEditDrawing::DropConstruction() {
  ClearMarks();
  m_construction.reset();
  m_clickStep = kStepIdle;
  SetPrompt(0);
}

// Without a document the click exits as invalid, and only tools passing kClickEndsWithoutDrawing
// go back to idle.
CZephDoc* CEditDrawing::BeginClick(CClickTrace& trace, int flags) {
  CZephDoc* document = GetDocument();
  if (document == nullptr) {
    if ((flags & kClickEndsWithoutDrawing) != 0) m_clickStep = kStepIdle;
    trace.Exit(kLogInvalid);
    return nullptr;
  }
  if ((flags & kClickSnaps) != 0) SetSnapDistance();
  return document;
}

void CEditDrawing::DropPickForMemory() {
  m_pickList.clear();
  CloseGestureStep();
  ShowWarning(kIdsNotEnoughMemory);
}

void CEditDrawing::DragPointsToSnap(const CItemRefList& points) {
  CZephDoc* document = GetDocument();
  if (document == nullptr) return;
  // Offsets run from the last snapped point, so each drag step adds only the latest movement: last
  // (100, 50) and snap (130, 40) move every point by (30, -10).
  const int dx = g_snapPoint.x - m_moveLast.x;
  const int dy = g_snapPoint.y - m_moveLast.y;
  for (std::uint16_t i = 0; i < points.GetCount(); ++i) {
    document->MoveRefPoint(points.GetAt(i), dx, dy);
  }
  for (CDrawItem* item : m_pickList) item->Normalise();
  m_moveLast = g_snapPoint;
}

CDrawItem* CEditDrawing::ObjectItemAtRelease(bool& released) {
  released = m_clickStep == kStepFirstReleased;
  if (!released) return nullptr;
  m_clickStep = kStepIdle;
  CDrawItem* item = NearestItemAtRelease();
  if (item != nullptr) ShowChoiceIfHidden();
  return item;
}
