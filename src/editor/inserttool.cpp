// The Insert tool places the selected symbol: while the button is held the symbol's own items
// follow the snap point in exclusive-or; the release adds copies of them to the drawing as one
// undo step and puts the symbol's items back where they are stored.
#include "document/document.h"
#include "document/undostep.h"
#include "document/wholedrawing.h"
#include "editor/clicktrace.h"
#include "editor/editdrawing.h"
#include "editor/editorstate.h"
#include "editor/ownerview.h"
#include "editor/prompts.h"
#include "items/geometry.h"
#include "support/log.h"
#include "support/uiutil.h"

namespace {

// Adds a copy of the symbol's item to the drawing: true when added. Its group comes from the
// drawing's remapping: the symbol's own numbers mean nothing in the drawing, and a copy made
// by the symbol document would keep them, so that two insertions would share one group.
bool AddSymbolCopy(CZephDoc& document, const CDrawItem& item) {
  DrawItemPtr copy = document.CopyItem(&item);
  if (!copy) return false;
  copy->SetGroupNumber(document.MapGroupNumber(item.GetGroupNumber()));
  return document.AddItem(copy) == 1;
}

// Whether every item of the symbol, moved by displacement from where it is stored, stays on
// the drawing as a transform must keep it: the drawing file would drop an item beyond the
// limits. An item unsound where it is stored is the document's to refuse.
bool SymbolStaysOnDrawing(CZephDoc& symbol, DrawingPoint displacement) {
  for (int i = 0; i < symbol.GetItemCount(); ++i) {
    CDrawItem* item = symbol.GetItem(i);
    item->MoveBy(-displacement.x, -displacement.y);
    const ItemSoundness before = NoteSoundness(*item);
    item->MoveBy(displacement.x, displacement.y);
    if (JudgeChangedItem(*item, before) != Unkept::kKept) return false;
  }
  return true;
}

}  // namespace

void CEditDrawing::RestoreSymbolPlace() {
  const DrawingPoint moved = m_symbolDisplacement;
  m_symbolDisplacement = {};
  if (g_symbolDoc == nullptr || (moved.x == 0 && moved.y == 0)) return;
  for (int i = 0; i < g_symbolDoc->GetItemCount(); ++i) {
    g_symbolDoc->GetItem(i)->MoveBy(-moved.x, -moved.y);
  }
}

void CEditDrawing::ClickInsert() {
  CClickTrace trace(2461);
  CZephDoc* document = BeginClick(trace, kClickEndsWithoutDrawing);
  if (document == nullptr) return;
  if (g_symbolDoc == nullptr) {
    m_clickStep = kStepIdle;
    trace.Exit(kLogInvalid);
    return;
  }
  SetSnapDistance();
  // Taken off the screen where it was drawn, before a press after a lost release puts the
  // symbol back in its place.
  if (m_feedbackDrawn != 0) {
    CCrossHairsHidden hidden(*this);
    ClearGrips();
    // From the last to the first, the reverse of their drawing.
    for (int i = g_symbolDoc->GetItemCount() - 1; i >= 0; --i) {
      DrawItem(g_symbolDoc->GetItem(i), kDrawXor);
    }
    m_feedbackDrawn = 0;
  }
  if (m_clickStep == kStepIdle) {
    // A drag that never reached its release left the symbol moved: it starts from its own
    // place again.
    RestoreSymbolPlace();
    m_clickStep = kStepFirstDown;
    SetPrompt(kPromptInsert);
  }
  if (m_clickStep <= kStepFirstDown) {
    SnapPoint(g_snapMode);
    ShowSnapPointValues(0);
    const int dx = g_snapPoint.x - m_symbolDisplacement.x;
    const int dy = g_snapPoint.y - m_symbolDisplacement.y;
    CCrossHairsHidden hidden(*this);
    for (int i = 0; i < g_symbolDoc->GetItemCount(); ++i) {
      CDrawItem* item = g_symbolDoc->GetItem(i);
      item->MoveBy(dx, dy);
      DrawItem(item, kDrawXor);
    }
    m_symbolDisplacement = g_snapPoint;
    SetOnlyGrip(m_symbolDisplacement.x, m_symbolDisplacement.y);
    m_feedbackDrawn = 1;
    return;
  }
  // The release: the symbol goes in whole or not at all.
  if (!SymbolStaysOnDrawing(*g_symbolDoc, m_symbolDisplacement)) {
    RestoreSymbolPlace();
    m_clickStep = kStepIdle;
    SetPrompt(0);
    ShowWarning(kIdsBeyondTheDrawing);
    trace.Exit(kLogHandled);
    return;
  }
  // One undo step, each group of the symbol a fresh group of the drawing.
  CUndoStep step(document);
  {
    CCrossHairsHidden hidden(*this);
    document->SetGroupRemapping(1);
    bool failed = false;
    for (int i = 0; i < g_symbolDoc->GetItemCount() && !failed; ++i) {
      CDrawItem* item = g_symbolDoc->GetItem(i);
      item->SetObjectNumber(g_currentObject);
      if (AddSymbolCopy(*document, *item)) {
        // The copy stands where the symbol's item stands now and looks the same.
        DrawItem(item, kDrawOwnColour);
      } else {
        failed = true;
      }
    }
    document->SetGroupRemapping(0);
    RestoreSymbolPlace();
  }
  m_clickStep = kStepIdle;
  SetPrompt(0);
  step.Close();
}
