#pragma once
// One undo step opened for a stretch of one function: what the document records meanwhile is
// taken back by a single Undo. The step closes when the guard goes out of scope, early returns
// included, or sooner with Close() where closing must come before what follows (closing may
// take the step's changes back when the user declined to go on without undo). The editor holds
// one for a gesture that spans events, a drag from its press to its release.
#include "document/document.h"

class CUndoStep {
 public:
  // A null document opens nothing. Within a step already open the stretch is part of that
  // step, which its opener closes: opening again would cut it in two, and the end of the
  // stretch would judge only half a change.
  explicit CUndoStep(CZephDoc* document) : m_document(document) {
    if (m_document == nullptr) return;
    if (m_document->IsUndoStepOpen()) {
      m_document = nullptr;
      return;
    }
    m_document->SetUndoGroup(1);
  }
  explicit CUndoStep(CZephDoc& document) : CUndoStep(&document) {}
  ~CUndoStep() { Close(); }
  CUndoStep(const CUndoStep&) = delete;
  CUndoStep& operator=(const CUndoStep&) = delete;

  void Close() {
    if (m_document == nullptr) return;
    m_document->SetUndoGroup(0);
    m_document = nullptr;
  }
  // Lets the step go without closing it: its document is no longer the one shown, or a new
  // step opened over it goes on from the journal as it is.
  void Release() { m_document = nullptr; }

 private:
  CZephDoc* m_document;
};
