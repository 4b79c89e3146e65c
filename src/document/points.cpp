// References to the handles of the document's items: reading and moving the point a reference
// names, iterating over every shown handle, the selected points with their ways of choosing
// (by point, by rectangle, by clicking, by line ends, whole groups following) and the corner
// list.
#include <algorithm>
#include <cstdint>
#include <new>

#include "document/document.h"
#include "items/geometry.h"
#include "items/viewmapping.h"
#include "platform/drawcontext.h"
#include "support/log.h"

namespace {

// Codes handed to ReportGlitch, one for each method here that meets a reference to no item or an
// empty corner list.
constexpr int kGlitchNearestCorner = 1205;
constexpr int kGlitchLineEndAt = 1224;
constexpr int kGlitchMoveRefPoint = 1241;
constexpr int kGlitchSetRefPoint = 1273;
constexpr int kGlitchRefX = 1281;
constexpr int kGlitchRefY = 1282;

// The point a reference names, through GetRefX and GetRefY (which report a bad reference);
// false for a reference to no item.
bool ReadRefPoint(const CZephDoc& doc, const CItemRef& ref, int& x, int& y) {
  // GetRefX is still called for a bad reference so that the reference is reported. It answers 0,
  // so x and y both end at 0.
  if (doc.GetRefItem(ref) == nullptr) {
    x = doc.GetRefX(ref);
    y = 0;
    return false;
  }
  x = doc.GetRefX(ref);
  y = doc.GetRefY(ref);
  return true;
}

// Calls visit(item index, handle index, x, y) for every handle of every shown item (fills
// left out unless withFills), items in list order, handles in order.
template <typename Visit>
void ForEachShownHandle(const CZephDoc& doc, bool withFills, Visit&& visit) {
  for (int i = 0; i < doc.GetItemCount(); ++i) {
    const CDrawItem* item = doc.GetItem(i);
    if (item == nullptr || item->IsInvisible()) continue;
    if (!withFills && item->GetType() == kItemFill) continue;
    // Only the handles that ReachableHandles counts are visited. An item it gives 0 for adds
    // nothing.
    const int handles = ReachableHandles(*item);
    for (int h = 0; h < handles; ++h) {
      visit(i, h, item->GetHandleX(h), item->GetHandleY(h));
    }
  }
}

// Narrows the indices to the widths CItemRef holds.
CItemRef MakeRef(int item, int handle) {
  return CItemRef(static_cast<std::int32_t>(item), static_cast<std::int16_t>(handle));
}

}  // namespace

// ---- References ----

CDrawItem* CZephDoc::GetRefItem(const CItemRef& ref) const {
  // A negative index, an index at or past the count, and an empty slot all give null.
  const int index = ref.GetItem();
  if (index < 0 || index >= GetItemCount()) return nullptr;
  return m_items[static_cast<std::size_t>(index)].get();
}

// A null item never matches, even though a reference to an empty slot also resolves to null.
bool CZephDoc::IsRefToItem(const CDrawItem* item, const CItemRef& ref) const {
  return item != nullptr && GetRefItem(ref) == item;
}

int CZephDoc::GetRefX(const CItemRef& ref) const {
  const CDrawItem* item = GetRefItem(ref);
  if (item == nullptr) {
    // Both indices are recorded before the report, so the log shows which reference failed.
    SetGlitchValue(ref.GetItem());
    SetGlitchValue(ref.GetPoint());
    ReportGlitch(kGlitchRefX, 1);
    return 0;
  }
  return item->GetHandleX(ref.GetPoint());
}

int CZephDoc::GetRefY(const CItemRef& ref) const {
  const CDrawItem* item = GetRefItem(ref);
  if (item == nullptr) {
    SetGlitchValue(ref.GetItem());
    SetGlitchValue(ref.GetPoint());
    ReportGlitch(kGlitchRefY, 1);
    return 0;
  }
  return item->GetHandleY(ref.GetPoint());
}

void CZephDoc::MoveRefPoint(const CItemRef& ref, int dx, int dy) {
  CDrawItem* item = GetRefItem(ref);
  if (item == nullptr) {
    SetGlitchValue(ref.GetItem());
    SetGlitchValue(ref.GetPoint());
    ReportGlitch(kGlitchMoveRefPoint, 1);
    return;
  }
  item->MoveHandle(ref.GetPoint(), dx, dy);
}

void CZephDoc::SetRefPoint(const CItemRef& ref, int x, int y) {
  CDrawItem* item = GetRefItem(ref);
  if (item == nullptr) {
    SetGlitchValue(ref.GetItem());
    ReportGlitch(kGlitchSetRefPoint, 1);
    return;
  }
  item->SetHandle(ref.GetPoint(), x, y);
}

// ---- Point iteration ----

CItemRef CZephDoc::FirstPoint() const {
  // Starts at item 0, handle 0, then steps over hidden and empty items. If every item is hidden,
  // the reference ends at GetItemCount(), which IsPastLastPoint treats as the end.
  CItemRef ref(0, 0);
  SkipInvisibleItems(ref);
  return ref;
}

void CZephDoc::NextPoint(CItemRef& ref) const {
  const CDrawItem* item = GetRefItem(ref);
  if (item == nullptr) return;
  // Stays on the item while handles remain. For example, with 3 handles at point 2, 3 < 3 fails,
  // so the reference moves to (item + 1, 0). A reference to no item is left unchanged, so a
  // reference past the end stays past it.
  if (ref.GetPoint() + 1 < ReachableHandles(*item)) {
    ref.SetPoint(static_cast<std::int16_t>(ref.GetPoint() + 1));
    return;
  }
  ref = MakeRef(ref.GetItem() + 1, 0);
  SkipInvisibleItems(ref);
}

bool CZephDoc::IsPastLastPoint(const CItemRef& ref) const {
  // An empty reference ends an iteration too, so that no loop over it runs for ever.
  return ref.IsInvalid() || ref.GetItem() >= GetItemCount();
}

// A negative index is left as it is. The handle is reset to 0 only when the reference actually
// moves to a later item; a reference to a shown item keeps its handle.
void CZephDoc::SkipInvisibleItems(CItemRef& ref) const {
  int index = ref.GetItem();
  if (index < 0) return;
  while (index < GetItemCount()) {
    const CDrawItem* item = m_items[static_cast<std::size_t>(index)].get();
    if (item != nullptr && !item->IsInvisible()) break;
    ++index;
  }
  if (index != ref.GetItem()) ref = MakeRef(index, 0);
}

bool CZephDoc::IsPointVisible(const CViewMapping* mapping, int x, int y) const {
  if (mapping == nullptr) return false;
  const int deviceX = mapping->DrawingToDeviceX(x);
  const int deviceY = mapping->DrawingToDeviceY(y);
  // Device coordinates are half-open: x = m_windowWidth already lies outside the window.
  return deviceX >= 0 && deviceX < m_windowWidth && deviceY >= 0 && deviceY < m_windowHeight;
}

// Looks for a shown line other than the reference's own item whose start or end equals the point
// exactly. Items are scanned in list order and the start is tried before the end, so the first
// match wins: start gives handle 0, end gives handle 1.
CItemRef CZephDoc::FindLineEndAt(const CItemRef& ref) const {
  int x = 0;
  int y = 0;
  if (ReadRefPoint(*this, ref, x, y)) {
    for (int i = 0; i < GetItemCount(); ++i) {
      const CDrawItem* item = m_items[static_cast<std::size_t>(i)].get();
      if (i == ref.GetItem() || item == nullptr || item->GetType() != kItemLine ||
          item->IsInvisible()) {
        continue;
      }
      int ex = 0;
      int ey = 0;
      item->GetStart(ex, ey);
      if (ex == x && ey == y) return MakeRef(i, 0);
      item->GetEnd(ex, ey);
      if (ex == x && ey == y) return MakeRef(i, 1);
    }
  }
  // Reached both when no line end matches and when the reference names no item; in both cases (0,
  // 0) is returned.
  ReportGlitch(kGlitchLineEndAt, 1);
  return CItemRef(0, 0);
}

// The first valid entry seeds the search. Later entries replace it only when strictly nearer, so
// ties keep the earlier entry. An empty or fully emptied list returns the default reference.
CItemRef CZephDoc::GetNearestListedPoint(const CItemRefList& list) const {
  CItemRef nearest;
  int best = 0;
  for (std::uint16_t i = 0; i < list.GetCount(); ++i) {
    const CItemRef ref = list.GetAt(i);
    if (ref.IsInvalid()) continue;  // an entry emptied and not yet compacted
    const int distance = GetCursorDistance(GetRefX(ref), GetRefY(ref));
    if (nearest.IsInvalid() || distance < best) {
      nearest = ref;
      best = distance;
    }
  }
  return nearest;
}

// ---- The selected points ----

void CZephDoc::SelectPointsAt(int x, int y) {
  // Adds to the existing selection rather than replacing it. Fill handles count here, and only
  // exact coordinate matches are taken.
  ForEachShownHandle(*this, true, [&](int i, int h, int hx, int hy) {
    const CItemRef ref = MakeRef(i, h);
    if (hx == x && hy == y && !m_selectedPoints.Contains(ref)) m_selectedPoints.Add(ref);
  });
  m_selectedPoints.Sort();
}

void CZephDoc::SelectLinesAtPoint(int x, int y) {
  // Starts from an empty selection. For a line from (0,0) to (5,5) clicked at (0,0), both of its
  // ends are added, together with every shown non-fill handle at (0,0) or at (5,5).
  m_selectedPoints.RemoveAll();
  for (int i = 0; i < GetItemCount(); ++i) {
    const CDrawItem* item = m_items[static_cast<std::size_t>(i)].get();
    if (item == nullptr || item->GetType() != kItemLine || item->IsInvisible()) continue;
    int sx = 0;
    int sy = 0;
    int ex = 0;
    int ey = 0;
    item->GetStart(sx, sy);
    item->GetEnd(ex, ey);
    if ((sx == x && sy == y) || (ex == x && ey == y)) {
      AddCoincidentPoints(m_selectedPoints, MakeRef(i, 0));
      AddCoincidentPoints(m_selectedPoints, MakeRef(i, 1));
    }
  }
  m_selectedPoints.Sort();
}

void CZephDoc::SetSelectedPoints(const CItemRefList& list) {
  // Skipped when the list passed is the selection itself, because clearing it first would empty
  // the source. In that case the call only sorts.
  if (&list != &m_selectedPoints) {
    m_selectedPoints.RemoveAll();
    // Every entry is taken: the list grows as far as it must.
    for (std::uint16_t i = 0; i < list.GetCount(); ++i) {
      const CItemRef ref = list.GetAt(i);
      if (!ref.IsInvalid()) m_selectedPoints.Add(ref);
    }
  }
  m_selectedPoints.Sort();
}

void CZephDoc::SortSelectedPoints() { m_selectedPoints.Sort(); }

// ---- Operations on any list ----

void CZephDoc::AddCoincidentPoints(CItemRefList& list, const CItemRef& ref) const {
  int x = 0;
  int y = 0;
  // Nothing is added for a reference to no item. The reference's own handle is added too, provided
  // it is shown and not a fill, since it coincides with itself.
  if (!ReadRefPoint(*this, ref, x, y)) return;
  ForEachShownHandle(*this, false, [&](int i, int h, int hx, int hy) {
    const CItemRef found = MakeRef(i, h);
    if (hx == x && hy == y && !list.Contains(found)) list.Add(found);
  });
}

// Group numbers are compared exactly. The callers here pass only non-zero groups.
void CZephDoc::AddGroupPoints(CItemRefList& list, int group) const {
  for (int i = 0; i < GetItemCount(); ++i) {
    const CDrawItem* item = m_items[static_cast<std::size_t>(i)].get();
    if (item == nullptr || item->IsInvisible() || item->GetType() == kItemFill ||
        item->GetGroupNumber() != group) {
      continue;
    }
    const int handles = ReachableHandles(*item);
    for (int h = 0; h < handles; ++h) {
      const CItemRef ref = MakeRef(i, h);
      if (!list.Contains(ref)) list.Add(ref);
    }
  }
}

// Entries are emptied rather than erased, so the indices of a caller looping over the same list
// stay valid. The caller compacts the list afterwards.
void CZephDoc::RemoveGroupPoints(CItemRefList& list, int group) const {
  for (std::uint16_t i = 0; i < list.GetCount(); ++i) {
    const CDrawItem* item = GetRefItem(list.GetAt(i));
    if (item != nullptr && !list.GetAt(i).IsInvalid() && item->GetGroupNumber() == group) {
      list.Invalidate(i);
    }
  }
}

// Only the entries present on entry are visited; the group members added are already complete
// groups. Returns that original count.
int CZephDoc::ExpandToGroups(CItemRefList& list) const {
  const std::uint16_t count = list.GetCount();
  for (std::uint16_t i = 0; i < count; ++i) {
    // A copy: adding may move the list's entries.
    const CItemRef ref = list.GetAt(i);
    const CDrawItem* item = ref.IsInvalid() ? nullptr : GetRefItem(ref);
    if (item != nullptr && item->GetGroupNumber() != 0) {
      AddGroupPoints(list, item->GetGroupNumber());
    }
  }
  return count;
}

void CZephDoc::SelectPointsInRect(CItemRefList& list, const CViewMapping* mapping,
                                  const zeph::DcRect& rect, int remove) const {
  if (mapping == nullptr) return;
  // Device y grows downwards, drawing y upwards.
  const int x1 = mapping->DeviceToDrawingX(rect.left);
  const int x2 = mapping->DeviceToDrawingX(rect.right);
  const int y1 = mapping->DeviceToDrawingY(rect.bottom, 0);
  const int y2 = mapping->DeviceToDrawingY(rect.top, 0);
  const auto inside = [&](int x, int y) { return x1 <= x && x <= x2 && y1 <= y && y <= y2; };

  // A remove value of 0 adds the handles inside the rectangle; any other value takes them out.
  if (remove == 0) {
    // Each shown non-fill handle inside the rectangle is added, and its whole group follows it.
    ForEachShownHandle(*this, false, [&](int i, int h, int hx, int hy) {
      const CItemRef ref = MakeRef(i, h);
      if (!inside(hx, hy) || list.Contains(ref)) return;
      list.Add(ref);
      const int group = m_items[static_cast<std::size_t>(i)]->GetGroupNumber();
      if (group != 0) AddGroupPoints(list, group);
    });
    return;
  }
  // Only the entries present on entry are visited. An entry emptied earlier in this loop by a
  // group removal resolves to no item and is skipped.
  const std::uint16_t count = list.GetCount();
  for (std::uint16_t i = 0; i < count; ++i) {
    const CItemRef ref = list.GetAt(i);
    const CDrawItem* item = ref.IsInvalid() ? nullptr : GetRefItem(ref);
    if (item == nullptr || !inside(GetRefX(ref), GetRefY(ref))) continue;
    list.Invalidate(i);
    if (item->GetGroupNumber() != 0) RemoveGroupPoints(list, item->GetGroupNumber());
  }
  list.Compact();
}

// If the reference is already listed, every listed entry at the same point is dropped along with
// its group. Otherwise every shown non-fill handle at that point is added along with its group.
void CZephDoc::TogglePointAt(CItemRefList& list, const CItemRef& ref) const {
  int x = 0;
  int y = 0;
  if (!ReadRefPoint(*this, ref, x, y)) return;

  if (list.Contains(ref)) {
    for (std::uint16_t i = 0; i < list.GetCount(); ++i) {
      const CItemRef entry = list.GetAt(i);
      const CDrawItem* item = entry.IsInvalid() ? nullptr : GetRefItem(entry);
      if (item == nullptr || GetRefX(entry) != x || GetRefY(entry) != y) continue;
      list.Invalidate(i);
      if (item->GetGroupNumber() != 0) RemoveGroupPoints(list, item->GetGroupNumber());
    }
    list.Compact();
    return;
  }
  ForEachShownHandle(*this, false, [&](int i, int h, int hx, int hy) {
    const CItemRef found = MakeRef(i, h);
    if (hx != x || hy != y || list.Contains(found)) return;
    list.Add(found);
    const int group = m_items[static_cast<std::size_t>(i)]->GetGroupNumber();
    if (group != 0) AddGroupPoints(list, group);
  });
}

// ---- Corners ----

int CZephDoc::AddCorner(const CItemRef& ref) {
  // m_corners.size() is the room available and m_cornerCount the entries used. The list grows by
  // kCornerListStep until it reaches kCornerListLimit. The method returns 0 at that limit or when
  // allocation fails, and 1 once the corner is stored.
  if (static_cast<std::size_t>(m_cornerCount) >= m_corners.size()) {
    if (m_corners.size() >= static_cast<std::size_t>(kCornerListLimit)) return 0;
    try {
      m_corners.resize(m_corners.size() + kCornerListStep);  // new entries are empty
    } catch (const std::bad_alloc&) {
      return 0;
    }
  }
  m_corners[static_cast<std::size_t>(m_cornerCount)] = ref;
  ++m_cornerCount;
  return 1;
}

CItemRef CZephDoc::GetNearestCorner() const {
  // An empty list is reported and answers the default reference.
  if (m_cornerCount <= 0) {
    ReportGlitch(kGlitchNearestCorner, 1);
    return CItemRef();
  }
  CItemRef nearest = m_corners[0];
  int best = GetCursorDistance(GetRefX(nearest), GetRefY(nearest));
  for (int i = 1; i < m_cornerCount; ++i) {
    const CItemRef& corner = m_corners[static_cast<std::size_t>(i)];
    const int distance = GetCursorDistance(GetRefX(corner), GetRefY(corner));
    // A strict comparison, so among equally near corners the earliest added wins.
    if (distance < best) {
      nearest = corner;
      best = distance;
    }
  }
  return nearest;
}
