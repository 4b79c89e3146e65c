// Settling duplicates: before the walks, an item that repeats or lies within another is left
// out of the search, and collinear pieces that overlap are joined by moving an end of one of
// them for the search's duration.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/document.h"
#include "document/fill/fill_detail.h"
#include "document/fillsearch.h"
#include "items/drawitem.h"
#include "support/log.h"

bool fill_detail::SettleDuplicates(CZephDoc& doc, bool indexed) {
  const int count = doc.GetItemCount();
  for (int i = 0; i < count; ++i) {
    CDrawItem* item = doc.GetItem(i);
    if (item->IsHidden() == 0 && item->CanBound()) item->CommitEndMoves();
  }
  CSearchIndex& index = g_fillSearch.index;
  if (indexed) index.Build(doc);

  std::vector<int> candidates;
  bool changed = false;  // the item in hand has grown or lost a piece
  const auto findCandidates = [&](int i) {
    if (indexed) {
      index.CompareCandidates(i, changed, candidates);
    } else {
      candidates.resize(static_cast<std::size_t>(i));
      for (int j = 0; j < i; ++j) candidates[static_cast<std::size_t>(j)] = j;
    }
  };
  bool moved = false;
  for (int i = 0; i < count; ++i) {
    CDrawItem* item = doc.GetItem(i);
    if (item->IsHidden() != 0) {
      item->MarkAllUsed(kCodeHidden);
      continue;
    }
    if (!item->CanBound()) {
      item->MarkAllUsed(kCodeCannotBound);
      continue;
    }
    item->MarkAllUsed(0);
    changed = false;
    findCandidates(i);
    std::size_t k = 0;
    while (k < candidates.size()) {
      const int j = candidates[k];
      CDrawItem* other = doc.GetItem(j);
      if (other->GetUsedState() != 0) {
        ++k;
        continue;
      }
      g_fillSearch.Spend(1);
      const auto relation = static_cast<std::int16_t>(item->Compare(other));
      bool done = false;
      switch (relation) {
        case 0:
          ++k;
          break;
        case 1:
        case 2:
          other->MarkAllUsed(kCodeDuplicate);
          done = true;
          break;
        case 3:
          item->MarkAllUsed(kCodeDuplicate);
          done = true;
          break;
        case -1:
          // The item grows over the other: every earlier item again, from the first.
          moved = changed = true;
          item->MergeOverlap(other);
          other->MarkAllUsed(kCodeDuplicate);
          findCandidates(i);
          k = 0;
          break;
        case -2:
          // The item loses the part the other covers: on with the items after the other.
          moved = changed = true;
          item->TrimOverlap(other);
          if (indexed) {
            findCandidates(i);
            k = static_cast<std::size_t>(std::upper_bound(candidates.begin(), candidates.end(), j) -
                                         candidates.begin());
          } else {
            ++k;
          }
          break;
        default:
          SetGlitchValue(relation);
          SetGlitchValue(count);
          SetGlitchValue(j);
          ReportGlitch(kLogFill, 1);
          ++k;
          break;
      }
      if (done) break;
    }
    if (indexed && changed && item->GetUsedState() == 0) index.NoteMoved(i);
  }
  return moved;
}
