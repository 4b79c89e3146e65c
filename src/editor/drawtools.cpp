// What the drawing tools share: making the item of a first press, the rubber band, handing
// the finished item to the drawing, and the lines of a shape.
#include <algorithm>
#include <new>
#include <vector>

#include "document/document.h"
#include "document/undostep.h"
#include "document/wholedrawing.h"
#include "editor/editdrawing.h"
#include "editor/editorstate.h"
#include "editor/prompts.h"
#include "items/geometry.h"
#include "support/log.h"
#include "support/strings.h"
#include "support/uiutil.h"

DrawItemPtr CEditDrawing::CreateToolItem(int type) {
  DrawItemPtr item;
  try {
    item = CreateItem(type);
  } catch (const std::bad_alloc&) {
    item.reset();
  }
  if (!item) {
    CloseGestureStep();
    ShowWarning(kIdsNotEnoughMemory);
  }
  return item;
}

void CEditDrawing::RemoveRubberBand() {
  if (m_feedbackDrawn == 0) return;
  DrawItem(m_construction.get(), kDrawXor);
  m_feedbackDrawn = 0;
}

void CEditDrawing::DrawRubberBand() {
  if (!m_construction) return;
  DrawItem(m_construction.get(), kDrawXor);
  m_feedbackDrawn = 1;
}

int CEditDrawing::AddNewItem(DrawItemPtr& item, int* index) {
  CZephDoc* document = GetDocument();
  if (!item || document == nullptr) return 0;
  int at = -1;
  int answer = 0;
  {
    const CUndoStep step(document);
    answer = document->AddItemWithIndex(item, at);
  }
  if (index != nullptr) *index = at;
  // The document tells of a full list or a refused step itself; it never says why an item is
  // not sound, since reading a file and Break hand it such items too.
  if (answer == 0 && item && !LiesWithinLimits(*item)) ShowWarning(kIdsBeyondTheDrawing);
  return answer;
}

void CEditDrawing::FinishConstruction() {
  RemoveRubberBand();
  DrawItemPtr item = std::move(m_construction);
  const CDrawItem* added = item.get();
  if (AddNewItem(item) == 1) DrawItem(added, kDrawOwnColour);
  item.reset();  // refused
  m_clickStep = kStepIdle;
  SetPrompt(0);
}

const CDrawItem* CEditDrawing::GetShapeLine(int index) const {
  return index >= 0 && index < GetShapeLineCount()
             ? m_shapeList[static_cast<std::size_t>(index)].get()
             : nullptr;
}

int CEditDrawing::MakeShapeLines(int count) {
  CZephDoc* document = GetDocument();
  m_shapeList.clear();
  try {
    // Room for the whole shape at once, at least 100 lines, so a shape never grows the list.
    m_shapeList.reserve(static_cast<std::size_t>(std::max(count, 100)));
    const int group = document->NewGroupNumber();
    for (int i = 0; i < count; ++i) {
      DrawItemPtr line = CreateItem(kItemLine);
      if (!line) throw std::bad_alloc();
      line->SetColour(g_drawingColour);
      line->SetPenWidth(1);
      // A shape's sides are unbroken whatever style lines are drawn in.
      line->SetLineStyle(kLineStyleUnbroken);
      line->SetObjectNumber(g_currentObject);
      line->SetGroupNumber(group);
      m_shapeList.push_back(std::move(line));
    }
  } catch (const std::bad_alloc&) {
    m_shapeList.clear();
    CloseGestureStep();
    ShowWarning(kIdsNotEnoughMemory);
    return 0;
  }
  return 1;
}

bool CEditDrawing::BeginShape(int count, int prompt) {
  m_feedbackDrawn = 0;
  GetDocument()->GetSelectedPoints().RemoveAll();
  if (MakeShapeLines(count) == 0) return false;
  m_clickStep = kStepFirstDown;
  SetPrompt(prompt);
  return true;
}

void CEditDrawing::ToggleShapeFeedback() {
  for (const DrawItemPtr& line : m_shapeList) DrawItem(line.get(), kDrawXor);
  m_feedbackDrawn = m_feedbackDrawn != 0 ? 0 : 1;
}

void CEditDrawing::FinishShape() {
  CZephDoc* document = GetDocument();
  ClearMarks();
  if (m_feedbackDrawn != 0) ToggleShapeFeedback();
  // A shape is whole or it is no shape: a side the drawing would refuse refuses them all.
  bool sound = true;
  bool within = true;
  for (const DrawItemPtr& line : m_shapeList) {
    sound = sound && line && line->IsValid();
    within = within && line && LiesWithinLimits(*line);
  }
  if (sound) {
    const CUndoStep step(document);
    std::vector<const CDrawItem*> added;
    for (DrawItemPtr& line : m_shapeList) {
      const CDrawItem* raw = line.get();
      if (document->AddItem(line) != 1) {
        sound = false;
        break;
      }
      added.push_back(raw);
    }
    if (!sound && document->TakeBackOpenStep(nullptr, nullptr) == 0) {
      // Nothing recorded to take back (the user went on without undo): removed by hand.
      for (const CDrawItem* raw : added) document->RemoveItem(raw);
    } else if (sound) {
      for (const CDrawItem* raw : added) DrawItem(raw, kDrawOwnColour);
    }
  } else if (!within) {
    ShowWarning(kIdsBeyondTheDrawing);
  }
  m_shapeList.clear();
  m_clickStep = kStepIdle;
  SetPrompt(0);
}

void CEditDrawing::ToggleControlLine(int end) {
  if (!m_construction) return;
  CClientDC dc(*this);
  DrawControlLine(end, dc.get(), *m_construction);
}
