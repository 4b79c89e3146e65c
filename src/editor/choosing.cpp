// Choosing items: while a tool chooses, every item is shown dormant and the chosen ones in
// their own colours. A grouped item (a shape) is always chosen with its whole group.
#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "document/document.h"
#include "document/itemref.h"
#include "document/undostep.h"
#include "document/wholedrawing.h"
#include "editor/editdrawing.h"
#include "editor/editorstate.h"
#include "editor/ownerview.h"
#include "editor/prompts.h"
#include "support/log.h"
#include "support/numbers.h"
#include "support/screen.h"
#include "support/strings.h"
#include "support/uiutil.h"

namespace {

// Warning shown by Stretch when it refuses a grouped item, at most once while
// g_stretchWarningArmed is set.
constexpr int kMessageShapesProtected = 69;

}  // namespace

// Sets or clears the dormant (selected) bit on every visible item and redraws each one. A nonzero
// flag makes every item dormant and draws it highlighted; zero returns all of them to their own
// colours. Invisible items keep their bit and are not drawn.
void CEditDrawing::SetAllSelected(int flag) {
  CZephDoc* document = GetDocument();
  if (document == nullptr) return;
  // The cross-hairs stay hidden while this scope redraws and come back when it ends.
  const CCrossHairsHidden hidden(*this);
  for (int i = 0; i < document->GetItemCount(); ++i) {
    CDrawItem* item = document->GetItem(i);
    if (item->IsInvisible()) continue;
    item->SetSelected(flag);
    DrawItem(item, flag != 0 ? kDrawHighlight : kDrawOwnColour);
  }
}

// Returns every item to its own colour, leaves the choosing display and zeroes the count, in that
// order.
void CEditDrawing::EndChoosing() {
  SetAllSelected(0);
  SetSelectionShown(0);
  m_chosenCount = 0;
}

// Moves an item between dormant and chosen, together with every visible member of its group when
// the group number is nonzero. With choose set, dormant members are taken into the choice; with
// choose zero, chosen members go back to dormant. Members already in the wanted state are passed
// over. With usePickList the members go into or out of m_pickList; without it, m_chosenCount goes
// up or down instead. Returns 0 only when the pick list cannot grow, and members handled before
// that stay changed.
int CEditDrawing::ToggleChosen(CDrawItem* item, int choose, int usePickList) {
  CZephDoc* document = GetDocument();
  if (item == nullptr || document == nullptr || item->IsInvisible()) return 1;
  const int group = item->GetGroupNumber();
  // The group is gathered before any member changes, so the loop below walks a fixed list.
  std::vector<CDrawItem*> members;
  if (group != 0) {
    for (int i = 0; i < document->GetItemCount(); ++i) {
      CDrawItem* other = document->GetItem(i);
      if (!other->IsInvisible() && other->GetGroupNumber() == group) members.push_back(other);
    }
  } else {
    members.push_back(item);
  }
  for (CDrawItem* member : members) {
    // A set selected bit marks an item as dormant, so this is true for an item that is not chosen.
    const bool dormant = member->IsSelected();
    if (choose != 0 && dormant) {
      if (usePickList != 0) {
        try {
          m_pickList.push_back(member);
        } catch (const std::bad_alloc&) {
          // Stops mid-group: members handled earlier stay chosen and in the list.
          return 0;
        }
      } else {
        ++m_chosenCount;
      }
      member->ClearSelected();
      DrawItem(member, kDrawOwnColour);
    } else if (choose == 0 && !dormant) {
      if (usePickList != 0) {
        const auto found = std::find(m_pickList.begin(), m_pickList.end(), member);
        if (found == m_pickList.end()) {
          // The editor's lists disagree with the drawing: leave both as they are.
          if (group != 0) {
            // For a grouped item the log also gets the member's document index and the pick-list
            // size.
            SetGlitchValue(document->FindItem(member));
            SetGlitchValue(static_cast<int>(m_pickList.size()));
          }
          ReportGlitch(2424, group != 0 ? 2 : 1);
          // The member keeps its chosen look and its bit, and the rest of the group is still
          // handled.
          continue;
        }
        m_pickList.erase(found);
      } else {
        --m_chosenCount;
      }
      member->Select();
      DrawItem(member, kDrawHighlight);
    }
  }
  return 1;
}

// Appends the item, or every visible member of its group, to m_pickList. Group members also lose
// the dormant bit, while an ungrouped item keeps whatever bit it had. No check is made for
// duplicates. Returns 0 when the list cannot grow, with the members appended before that left in
// place.
int CEditDrawing::AddToPickList(CDrawItem* item) {
  CZephDoc* document = GetDocument();
  if (item == nullptr || document == nullptr || item->IsInvisible()) return 1;
  try {
    const int group = item->GetGroupNumber();
    if (group == 0) {
      m_pickList.push_back(item);
      return 1;
    }
    for (int i = 0; i < document->GetItemCount(); ++i) {
      CDrawItem* other = document->GetItem(i);
      if (other->IsInvisible() || other->GetGroupNumber() != group) continue;
      other->ClearSelected();
      m_pickList.push_back(other);
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

// Counts visible items without the dormant bit. Outside the choosing display no item carries the
// bit, so it returns 0 there rather than counting every item.
int CEditDrawing::CountVisibleChosen() const {
  const CZephDoc* document = GetDocument();
  if (document == nullptr || GetSelectionShown() == 0) return 0;
  int count = 0;
  for (int i = 0; i < document->GetItemCount(); ++i) {
    const CDrawItem* item = document->GetItem(i);
    if (!item->IsInvisible() && !item->IsSelected()) ++count;
  }
  return count;
}

// OK is enabled when anything is chosen, and in Object > Delete also when at least one object is
// ticked in the list.
void CEditDrawing::EnableOkForChoice() {
  int enable = m_chosenCount != 0 ? 1 : 0;
  if (g_toolState == kStateObjectDelete && GetDocument() != nullptr &&
      GetDocument()->CountTickedObjects() > 0) {
    enable = 1;
  }
  GetOwnerView().EnableOKButton(enable);
}

// Takes the items of one object into the choice, or out of it when remove is set. The first choice
// made in the display builds the whole display anew: the object's items are chosen, the rest
// become dormant, and the count starts from zero. After that, only the items whose state changes
// are redrawn and counted up or down.
void CEditDrawing::ChooseObject(int objectNumber, int remove) {
  CZephDoc* document = GetDocument();
  if (document == nullptr) return;
  const int hadChosen = m_chosenCount;
  // Reflect and Stretch leave texts out of the choice.
  const bool textsTakePart = g_currentTool != kToolReflect && g_currentTool != kToolStretch;
  const auto takesPart = [&](const CDrawItem* item) {
    if (item->IsInvisible() || item->GetObjectNumber() != objectNumber) return false;
    if (!textsTakePart && item->GetType() == kItemText) return false;
    // A grouped item never takes part under Stretch; the warning is given only while adding and
    // only once per arming.
    if (g_currentTool == kToolStretch && item->GetGroupNumber() != 0) {
      if (remove == 0 && g_stretchWarningArmed != 0) {
        g_stretchWarningArmed = 0;
        ShowWarning(kMessageShapesProtected);
      }
      return false;
    }
    return true;
  };
  // Held in an optional so the cross-hairs can come back before the fields and the list are
  // redrawn below.
  auto hidden = std::make_optional<CCrossHairsHidden>(*this);
  if (g_toolState == kStateObjectHide || GetSelectionShown() != 0 || remove != 0) {
    for (int i = 0; i < document->GetItemCount(); ++i) {
      CDrawItem* item = document->GetItem(i);
      if (item->IsInvisible()) continue;
      const bool ofObject = item->GetObjectNumber() == objectNumber;
      // Identify returns the chosen items of other objects to dormant, counting each one off.
      if (g_toolState == kStateObjectIdentify && remove == 0 && !ofObject && !item->IsSelected()) {
        // Identify and Name hold one object at a time.
        item->Select();
        --m_chosenCount;
        DrawItem(item, kDrawHighlight);
        continue;
      }
      if (!takesPart(item)) continue;
      if (remove == 0 && item->IsSelected()) {
        item->ClearSelected();
        ++m_chosenCount;
        DrawItem(item, kDrawOwnColour);
      } else if (remove != 0 && !item->IsSelected()) {
        item->Select();
        --m_chosenCount;
        DrawItem(item, kDrawHighlight);
      }
    }
  } else {
    // The count is rebuilt here rather than adjusted.
    m_chosenCount = 0;
    for (int i = 0; i < document->GetItemCount(); ++i) {
      CDrawItem* item = document->GetItem(i);
      if (item->IsInvisible()) continue;
      if (takesPart(item)) {
        item->ClearSelected();
        ++m_chosenCount;
        DrawItem(item, kDrawOwnColour);
      } else {
        item->Select();
        DrawItem(item, kDrawHighlight);
      }
    }
    SetSelectionShown(1);
  }
  // The count is floored at zero after the decrements above.
  m_chosenCount = std::max(m_chosenCount, 0);
  hidden.reset();
  // Identify records the object only when adding and never touches the OK button.
  if (g_toolState == kStateObjectIdentify) {
    if (remove == 0) {
      g_currentObject = static_cast<std::int16_t>(objectNumber);
      g_objectChosen = 1;
      GetOwnerView().DrawFieldValues();
    }
    return;
  }
  if (g_currentTool == kToolColour) {
    // The fields are redrawn only when CollectUsedColours reports a change.
    if (document->CollectUsedColours(g_recolourCount, g_recolourColours) != 0) {
      GetOwnerView().DrawFieldValues();
    }
    return;
  }
  if (g_currentTool == kToolDelete) {
    // Objects ticked in the list flash as clicked items do.
    UpdateDeleteFlash(hadChosen);
    return;
  }
  EnableOkForChoice();
}

// True while Copy is placing. KeepListedItems then leaves the pick list alone.
bool CEditDrawing::PickListHoldsCopies() const {
  return g_currentTool == kToolCopy && g_copyPlacing != 0;
}

// Drops from the editor's lists every item the document no longer lists: picked items, copies,
// point grips, corner lines and the break offer. Editing of a text that is gone is ended. It runs
// first in ResyncChoice, so the later steps see only items that still exist.
void CEditDrawing::KeepListedItems() {
  const CZephDoc* document = GetDocument();
  if (document == nullptr) return;
  const auto gone = [document](const CDrawItem* item) { return !document->IsListed(item); };
  // The text being edited is the only picked item: it goes with it.
  const bool textEdited = m_textState == kTextEditing || m_textState == kTextKept;
  // The edited text is read before the pick list is pruned, while it is still at index 0.
  const CDrawItem* text = textEdited ? GetPicked(0) : nullptr;
  if (!PickListHoldsCopies()) std::erase_if(m_pickList, gone);
  std::erase_if(m_copyList, gone);
  // Walks backwards so each erase leaves the lower indices in place; the handle list is trimmed at
  // the same index only when it is that long.
  for (std::size_t i = m_pointGripItems.size(); i-- > 0;) {
    if (!gone(m_pointGripItems[i])) continue;
    m_pointGripItems.erase(m_pointGripItems.begin() + static_cast<std::ptrdiff_t>(i));
    if (i < m_pointGripHandles.size()) {
      m_pointGripHandles.erase(m_pointGripHandles.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  if (gone(m_corner.line1)) m_corner.line1 = nullptr;
  if (gone(m_corner.line2)) m_corner.line2 = nullptr;
  if (m_breakItem != nullptr && gone(m_breakItem)) DropBreakOffer();
  // A missing text counts as gone as well, so the caret is stopped either way.
  if (textEdited && (text == nullptr || gone(text))) {
    StopTimer(kTimerCaret);
    m_textState = kTextNone;
  }
  KeepErasedListed();
}

void CEditDrawing::ShowFieldsOfNothingPicked() {
  // Acts only for Modify and Values, and only when nothing is picked.
  if ((g_currentTool != kToolModify && g_currentTool != kToolValues) || !m_pickList.empty()) {
    return;
  }
  // The curve's handles and control lines went with their curve; a paint leaves them out.
  if (GetGripCount() != 0) {
    ClearGrips();
    Invalidate();
  }
  if (g_currentTool == kToolModify) g_toolState = kStateModifyWaiting;
  if (m_textState == kTextEditing || m_textState == kTextKept) {
    StopTimer(kTimerCaret);
    m_textState = kTextNone;
  }
  GetOwnerView().RemovePromptButtons();
  GetOwnerView().SetAction(m_actionId, 0);
  // The values bar lays out the tool's own fields again.
  SetPrompt(m_promptId);
}

// Brings the choice and its controls back into line after the document's item list has changed.
// Each tool decides whether the count of chosen items is rebuilt, whether OK is enabled again, and
// whether the object list is redrawn. When listsTouched ends up false, the function returns before
// the object list is redrawn.
void CEditDrawing::ResyncChoice() {
  CZephDoc* document = GetDocument();
  if (document == nullptr) return;
  KeepListedItems();
  const auto rebuildGrips = [this]() {
    ClearGrips();
    if (GetSelectionShown() != 0) ShowGripsOfActive();
  };
  bool recount = false;
  bool enableOk = false;
  bool listsTouched = true;
  switch (g_currentTool) {
    case kToolCopy:
      if (g_copyPlacing != 0) {
        // While placing, Copy counts the items it copies, not what the screen shows chosen.
        m_chosenCount = static_cast<int>(m_copyList.size());
        // Grips are cleared and shown again only for the active choice.
        rebuildGrips();
      } else {
        recount = true;
        enableOk = true;
      }
      break;
    case kToolMove:
      if (g_toolSubMode == kMoveItem || g_toolSubMode == kMoveItems) {
        if (g_moveDragging != 0) {
          // The step undone or redone may be a drag: the next drag's read-out starts afresh.
          ResetMoveOffset();
          SetPrompt(m_promptId);
          rebuildGrips();
        } else if (g_toolSubMode == kMoveItems) {
          recount = true;
          enableOk = true;
        } else {
          listsTouched = false;
        }
      } else {
        listsTouched = false;
      }
      break;
    case kToolRotate:
    case kToolReflect:
    case kToolEnlarge:
    case kToolStretch:
    case kToolDelete:
      recount = true;
      enableOk = true;
      break;
    case kToolColour:
      recount = true;
      break;
    case kToolObject:
      // Every sub-mode lists the objects, which the step may have brought back or taken away.
      // Object > Hide marks hidden objects with the bit, not a choice.
      recount = g_objectSubMode != kObjectHide;
      // Only Transfer and Delete have an OK that depends on the choice.
      enableOk = g_objectSubMode == kObjectTransfer || g_objectSubMode == kObjectDelete;
      break;
    case kToolModify:
    case kToolValues:
      // One item is picked, with the rest of its group.
      if (!m_pickList.empty()) {
        // Keeps the first picked item and its group. For example, with the first item in group 3,
        // the list [a(3), b(0), c(3)] becomes [a, c]; an ungrouped first item is kept alone.
        const CDrawItem* first = m_pickList.front();
        const int group = first->GetGroupNumber();
        std::erase_if(m_pickList, [&](const CDrawItem* item) {
          return item != first && (group == 0 || item->GetGroupNumber() != group);
        });
      }
      ShowFieldsOfNothingPicked();
      listsTouched = false;
      break;
    default:
      listsTouched = false;
      break;
  }
  if (!listsTouched) return;
  // The step may have added, removed or renamed objects.
  if (GetOwnerView().IsObjectListShown() != 0) GetOwnerView().ShowObjectList(1);
  if (!recount) return;
  // Recounted from the dormant bits, not adjusted.
  m_chosenCount = CountVisibleChosen();
  if (g_currentTool == kToolColour) {
    // The colours offered are those of the items chosen now.
    int changed = 0;
    // Colours are gathered from the current choice. Outside the choosing display the offer is
    // emptied, and the fields are redrawn only if it had held any colours.
    if (GetSelectionShown() != 0) {
      changed = document->CollectUsedColours(g_recolourCount, g_recolourColours);
    } else if (g_recolourCount != 0) {
      g_recolourCount = 0;
      changed = 1;
    }
    if (changed != 0) GetOwnerView().DrawFieldValues();
    return;
  }
  if (!enableOk) return;
  // Object > Delete counts a ticked object as much as chosen items.
  if (g_toolState == kStateObjectDelete) {
    EnableOkForChoice();
  } else {
    GetOwnerView().EnableOKButton(m_chosenCount != 0 ? 1 : 0);
  }
}

// True for the tools whose display shows unchosen items as dormant. Move shows it only in the
// many-items mode when not dragging, and Copy only before placing.
bool CEditDrawing::ShowsChoosingDisplay() const {
  switch (g_currentTool) {
    case kToolRotate:
    case kToolReflect:
    case kToolEnlarge:
    case kToolStretch:
    case kToolDelete:
    case kToolModify:
    case kToolValues:
    case kToolColour:
      return true;
    case kToolMove:
      return g_toolSubMode == kMoveItems && g_moveDragging == 0;
    case kToolCopy:
      return g_copyPlacing == 0;
    default:
      return false;
  }
}

// Draws every visible item from index first to the end, treating a negative start as 0. Dormant
// items are highlighted only while the current tool shows the choosing display. The cross-hairs
// are hidden only when the caller asks for it and they are shown.
void CEditDrawing::DrawItemsFrom(int first, int hideCrossHairs) {
  CZephDoc* document = GetDocument();
  if (document == nullptr) return;
  const bool hide = hideCrossHairs != 0 && AreCrossHairsShown() != 0;
  if (hide) HideCrossHairs();
  const bool dormantShown = GetSelectionShown() != 0 && ShowsChoosingDisplay();
  {
    // The device context closes with this block, before the cross-hairs are restored.
    CClientDC dc(*this);
    for (int i = std::max(first, 0); i < document->GetItemCount(); ++i) {
      const CDrawItem* item = document->GetItem(i);
      if (item->IsInvisible()) continue;
      const int mode = dormantShown && item->IsSelected() ? kDrawHighlight : kDrawOwnColour;
      item->Draw(&dc.get(), &GetMapping(), mode, 0);
      NoteShown(*item);
    }
  }
  if (hide) RestoreCrossHairs();
}

// Gives every visible chosen item the colour in a single undo step, then ends the choosing,
// refreshes the object list and empties the colour offer.
void CEditDrawing::RecolourChosen(int colour) {
  CZephDoc* document = GetDocument();
  // Before the first choice no item is chosen, though none carries the dormant bit either.
  if (document == nullptr || GetSelectionShown() == 0) return;
  {
    // The step is scoped so it closes before EndChoosing redraws everything.
    const CUndoStep step(document);
    for (int i = 0; i < document->GetItemCount(); ++i) {
      CDrawItem* item = document->GetItem(i);
      if (item->IsInvisible() || item->IsSelected()) continue;
      item->SetColour(colour);
      DrawItem(item, kDrawOwnColour);
    }
  }
  EndChoosing();
  GetOwnerView().ShowObjectList(1);
  g_recolourCount = 0;
}

// Recolours every picked item, with no check for visibility, in a single undo step.
void CEditDrawing::RecolourPicked(int colour) {
  CZephDoc* document = GetDocument();
  if (document == nullptr) return;
  const CUndoStep step(document);
  for (CDrawItem* item : m_pickList) {
    item->SetColour(colour);
    DrawItem(item, kDrawOwnColour);
  }
}

// Makes g_actionCount copies of each chosen item, with copy j offset by j + 1 times the stored
// step. For example, a distance of 10 at angle 0 gives dx = 10 and dy = 0, and a repeat of 3
// places copies at 10, 20 and 30. All copies are made and judged before any is added, and a single
// failure means none is added.
void CEditDrawing::RepeatCopy() {
  LogScope trace(2408);
  CZephDoc* document = GetDocument();
  if (document == nullptr) {
    trace.Exit(kLogInvalid);
    return;
  }
  // Both distance and angle must have been set; otherwise a glitch is logged and nothing is
  // copied.
  if (g_copyDistanceSet == 0 || g_copyAngleSet == 0) {
    SetGlitchValue(g_copyDistanceSet);
    SetGlitchValue(g_copyAngleSet);
    ReportGlitch(2408, 1);
    return;
  }
  const int dx = TruncateToInt(std::cos(g_copyAngle) * g_copyDistance);
  const int dy = TruncateToInt(std::sin(g_copyAngle) * g_copyDistance);
  // The sources are taken before the first copy is added: the copies join the list (and the
  // document may move fills) while the copying goes on.
  std::vector<CDrawItem*> sources;
  try {
    for (int i = 0; i < document->GetItemCount(); ++i) {
      CDrawItem* item = document->GetItem(i);
      if (!item->IsInvisible() && !item->IsSelected()) sources.push_back(item);
    }
  } catch (const std::bad_alloc&) {
    ShowWarning(kIdsNotEnoughMemory);
    trace.Exit(kLogMemory);
    return;
  }
  // A mismatch is only logged, and the copying goes on with the sources found.
  if (static_cast<int>(sources.size()) != m_chosenCount) {
    SetGlitchValue(static_cast<int>(sources.size()));
    SetGlitchValue(m_chosenCount);
    ReportGlitch(2408, 1);
  }
  if (sources.empty()) return trace.Exit();
  const int repeat = g_actionCount;
  // Every copy is made and judged before any is added: one that would lie off the drawing
  // would be lost, so none is placed and the person is told, as when copies are dragged.
  std::vector<std::pair<const CDrawItem*, DrawItemPtr>> copies;
  bool outOfMemory = false;
  try {
    copies.reserve(sources.size() * static_cast<std::size_t>(std::max(repeat, 0)));
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  }
  // No object number left for some copy: none is made.
  if (document->PrepareCopyNumbers(g_makeNewObject != 0 ? repeat : 0) == 0) {
    ShowWarning(kIdsNoObjectNumbersForCopies);
    trace.Exit(kLogHandled);
    return;
  }
  HideCrossHairs();
  // One undo step covers every copy. Group remapping stays on from here until every exit below.
  CUndoStep step(document);
  document->SetGroupRemapping(1);
  Unkept off = Unkept::kKept;
  for (CDrawItem* source : sources) {
    if (outOfMemory) break;
    // Each copy is judged against the source's soundness as noted before any change.
    const ItemSoundness before = NoteSoundness(*source);
    for (int j = 0; j < repeat; ++j) {
      DrawItemPtr copy;
      try {
        copy = CreateItem(source->GetType());
      } catch (const std::bad_alloc&) {
        copy.reset();
      }
      if (!copy) {
        outOfMemory = true;
        break;
      }
      copy->Select();
      copy->CopyFrom(source);
      // Taken in 64 bits: a far copy is judged off the drawing, never wrapped round onto it.
      copy->MoveBy(ClampInt64ToInt(std::int64_t{j + 1} * dx),
                   ClampInt64ToInt(std::int64_t{j + 1} * dy));
      if (g_makeNewObject != 0) {
        copy->SetObjectNumber(
            static_cast<std::int16_t>(document->GetCopyObjectNumber(source->GetObjectNumber(), j)));
      }
      // Keeps the worst verdict over every copy made so far.
      off = WorseUnkept(off, JudgeChangedItemIn(*document, *copy, before));
      copies.emplace_back(source, std::move(copy));  // room was made above
    }
  }
  if (outOfMemory || off != Unkept::kKept) {
    // Discarding the made copies leaves the document untouched, and the step closes with nothing
    // added.
    copies.clear();
    document->SetGroupRemapping(0);
    step.Close();
    RestoreCrossHairs();
    if (outOfMemory) {
      ShowWarning(kIdsNotEnoughMemory);
      trace.Exit(kLogMemory);
      return;
    }
    TellUnkept(off);
    trace.Exit(kLogHandled);
    return;
  }
  bool stopped = false;
  // The copies are added in the order they were made, with next walking the vector in step with
  // the loops.
  std::size_t next = 0;
  for (CDrawItem* source : sources) {
    for (int j = 0; j < repeat && !stopped; ++j) {
      DrawItemPtr& copy = copies[next++].second;
      const CDrawItem* added = copy.get();
      const int result = document->AddItem(copy);
      if (result == 1) {
        DrawItem(added, kDrawHighlight);
      } else if (result < 0) {
        // The list is full or the user declined to go on without undo: no further copies.
        stopped = true;
      }
    }
    DrawItem(source, kDrawHighlight);
    // Each source goes back to dormant after its copies, even when adding stopped partway through
    // them.
    source->Select();
    if (stopped) break;
  }
  if (g_makeNewObject != 0) document->NameCopiedObjects(1);
  document->SetGroupRemapping(0);
  step.Close();
  RestoreCrossHairs();
  trace.Exit();
}

// In Object > Hide, every item is made visible: hidden ones lose the hidden bit and show dormant,
// the rest show chosen. Otherwise g_hiddenObjectsExist is worked out again, and hidden items
// become invisible unless hidden objects are being shown. The visible items turn dormant when a
// tool is choosing with the display shown.
void CEditDrawing::RefreshHiddenObjects(int draw) {
  CZephDoc* document = GetDocument();
  if (document == nullptr) return;
  const CCrossHairsHidden hidden(*this);
  if (g_toolState == kStateObjectHide) {
    // Choosing what to hide: hidden items show as dormant, the others as chosen.
    for (int i = 0; i < document->GetItemCount(); ++i) {
      CDrawItem* item = document->GetItem(i);
      item->ClearInvisible();
      if (item->IsHidden()) {
        item->ClearHidden();
        item->Select();
        if (draw != 0) DrawItem(item, kDrawHighlight);
      } else {
        item->ClearSelected();
        if (draw != 0) DrawItem(item, kDrawOwnColour);
      }
    }
    return;
  }
  const bool dormant = GetSelectionShown() != 0 && g_toolState != kStateIdle;
  g_hiddenObjectsExist = 0;
  for (int i = 0; i < document->GetItemCount(); ++i) {
    CDrawItem* item = document->GetItem(i);
    if (item->IsHidden()) g_hiddenObjectsExist = 1;
    if (!item->IsHidden() || g_showHiddenObjects != 0) {
      item->ClearInvisible();
      // The dormant bit is only ever set here, never cleared.
      if (dormant) item->Select();
    } else if (!item->IsInvisible()) {
      item->SetInvisible();
      // A newly invisible item is drawn once, in a colour taken from the colour table, as it
      // leaves the screen.
      if (draw != 0) DrawItem(item, static_cast<int>(g_colourTable[15] & zeph::kColourMask));
    }
  }
  if (draw != 0) {
    for (int i = 0; i < document->GetItemCount(); ++i) {
      CDrawItem* item = document->GetItem(i);
      // A second pass, so items drawn over by a disappearing item are drawn again.
      if (!item->IsInvisible()) DrawItem(item, dormant ? kDrawHighlight : kDrawOwnColour);
    }
  }
}

// Like RefreshHiddenObjects, but only hidden items change, and one repaint replaces drawing item
// by item.
void CEditDrawing::ResyncHiddenObjects() {
  CZephDoc* document = GetDocument();
  if (document == nullptr) return;
  const bool choosingHide = g_toolState == kStateObjectHide;
  const int existed = g_hiddenObjectsExist;
  if (!choosingHide) g_hiddenObjectsExist = 0;
  bool changed = false;
  // Only the hidden items are looked at: what is chosen stays chosen.
  for (int i = 0; i < document->GetItemCount(); ++i) {
    CDrawItem* item = document->GetItem(i);
    if (!item->IsHidden()) continue;
    if (choosingHide) {
      // As the choice shows every hidden item when it starts: dormant, to be hidden again.
      item->ClearHidden();
      item->ClearInvisible();
      item->Select();
      changed = true;
      continue;
    }
    g_hiddenObjectsExist = 1;
    const bool shown = g_showHiddenObjects != 0;
    // True when visibility disagrees with the setting: shown while invisible, or hidden while
    // still visible.
    if (item->IsInvisible() == shown) {
      if (shown) {
        item->ClearInvisible();
      } else {
        item->SetInvisible();
      }
      changed = true;
    }
  }
  // The step may have drawn or wiped what now shows otherwise, in any order: a repaint shows
  // the drawing as it stands.
  if (changed || existed != g_hiddenObjectsExist) Invalidate();
}

// Refills the pick list with the items that own the selected points, each item once, skipping
// references that give no item. Returns 0 when memory runs out, with the list partly filled.
int CEditDrawing::PickItemsOfPoints() {
  LogScope trace(2427);
  CZephDoc* document = GetDocument();
  if (document == nullptr) return trace.Return(0, kLogInvalid);
  const CItemRefList& points = document->GetSelectedPoints();
  try {
    m_pickList.clear();
    // Room for twice the number of points is reserved ahead.
    m_pickList.reserve(std::size_t{2} * points.GetCount());
    for (std::uint16_t i = 0; i < points.GetCount(); ++i) {
      CDrawItem* item = document->GetRefItem(points.GetAt(i));
      if (item == nullptr) continue;
      if (std::find(m_pickList.begin(), m_pickList.end(), item) == m_pickList.end()) {
        m_pickList.push_back(item);
      }
    }
  } catch (const std::bad_alloc&) {
    return trace.Return(0, kLogMemory);
  }
  return trace.Return(1);
}

// Offers a grip at each handle of each non-null item through AddGripIfNew.
void CEditDrawing::ShowGripsOfList(const std::vector<CDrawItem*>& items) {
  LogScope trace(2426);
  CClientDC dc(*this);
  for (const CDrawItem* item : items) {
    if (item == nullptr) continue;
    for (int h = 0; h < item->GetHandleCount(); ++h) {
      AddGripIfNew(*dc, item->GetHandleX(h), item->GetHandleY(h));
    }
  }
  trace.Exit();
}

// Reflect and Stretch refuse texts, and Stretch also refuses grouped items.
bool CEditDrawing::MayChoose(const CDrawItem& item) const {
  const bool mirrorOrStretch = g_currentTool == kToolReflect || g_currentTool == kToolStretch;
  if (mirrorOrStretch && item.GetType() == kItemText) return false;
  return g_currentTool != kToolStretch || item.GetGroupNumber() == 0;
}

// Handles the release of a choosing click or band. With the band, the items inside are chosen, or
// with Shift held they are returned to dormant. With a click, the nearest item is toggled. Each
// object row whose items changed is refreshed once, after the cross-hairs come back.
void CEditDrawing::ChooseAtRelease() {
  LogScope trace(2449);
  CZephDoc* document = GetDocument();
  if (document == nullptr) {
    trace.Exit(kLogInvalid);
    return;
  }
  // The rows of the objects whose items changed, each refreshed once.
  std::vector<int> rows;
  const auto noteRow = [&rows](const CDrawItem& item) {
    const int object = item.GetObjectNumber();
    if (std::find(rows.begin(), rows.end(), object) == rows.end()) rows.push_back(object);
  };
  // The first choice turns every item dormant before anything is toggled.
  const auto showChoice = [this]() {
    if (GetSelectionShown() != 0) return;
    SetSelectionShown(1);
    SetAllSelected(1);
  };
  auto hidden = std::make_optional<CCrossHairsHidden>(*this);
  if (IsRubberBandVisible() != 0) {
    const zeph::DcRect band = GetRubberBandRect();
    const int remove = m_shiftAtRelease;
    // The items inside are taken first: choosing redraws and may bring in whole groups.
    std::vector<CDrawItem*> inside;
    for (int i = 0; i < document->GetItemCount(); ++i) {
      CDrawItem* item = document->GetItem(i);
      if (!item->IsInvisible() && MayChoose(*item) && item->IsInRect(band, &GetMapping())) {
        inside.push_back(item);
      }
    }
    // Removing with a band never starts the choosing display, so before the first choice it
    // changes nothing.
    if (!inside.empty() && remove == 0) showChoice();
    if (GetSelectionShown() != 0) {
      for (CDrawItem* item : inside) {
        ToggleChosen(item, remove == 0 ? 1 : 0, 0);
        noteRow(*item);
      }
    }
    // The band was taken off the screen at the release.
    SetRubberBandVisible(0);
  } else {
    const int filter = g_currentTool == kToolReflect || g_currentTool == kToolStretch
                           ? kPickNoTexts
                           : kPickAnyItem;
    CDrawItem* item = document->FindNearestItem(&GetMapping(), filter, nullptr, 0.0);
    if (item != nullptr && !MayChoose(*item)) {
      // Shapes cannot be stretched: said once after Stretch was chosen.
      if (g_stretchWarningArmed != 0) {
        g_stretchWarningArmed = 0;
        ShowWarning(kMessageShapesProtected);
      }
      item = nullptr;
    }
    if (item != nullptr) {
      showChoice();
      // A dormant item is chosen, and a chosen one goes back to dormant.
      ToggleChosen(item, item->IsSelected() ? 1 : 0, 0);
      noteRow(*item);
    }
  }
  // The count is floored at zero after the toggles.
  m_chosenCount = std::max(m_chosenCount, 0);
  hidden.reset();
  for (const int object : rows) GetOwnerView().UpdateObjectListRow(object);
  GetOwnerView().UpdateObjectListTicks();
  trace.Exit();
}
