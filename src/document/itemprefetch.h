#pragma once
// Asking for an item from memory ahead of its use, where many items are read in turn and lie
// scattered over the drawing's memory.
class CDrawItem;

// An item's first two cache lines: its kind and marks, and a line's or arc's ends. A prefetch
// never faults, so a null item needs no test.
inline void PrefetchItem(const CDrawItem* item) {
  const auto* bytes = reinterpret_cast<const char*>(item);
  __builtin_prefetch(bytes);
  __builtin_prefetch(bytes + 64);
}
