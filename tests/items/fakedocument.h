#pragma once
// The drawing document of the item tests. It logs what the items ask of it, answers undo
// requests as the test says, keeps a real intersection cache so that tests can see when an
// item's cached answers are dropped, and answers the scales, fill order and group numbers the
// test sets. Like the real document it owns the old hatch pattern of every recorded pattern
// change, and, when asked, keeps snapshots of elliptic arcs to undo a handle move with.
//
// It keeps every pair it is handed: leaving out pairs with an item of another document is the
// items' own check, which tests must see.
#include <QString>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "items/drawitem.h"
#include "items/ellipseitem.h"
#include "items/hatch.h"
#include "items/intersect.h"
#include "items/itemdocument.h"

class CFakeDocument final : public IItemDocument {
 public:
  struct Record {
    UndoKind kind{};
    const CDrawItem* item = nullptr;
    int dx = 0;
    int dy = 0;
  };

  // ---- Set by the test ----

  // What RecordItemChange and RecordItemMove answer while recording is on; 0 while it is off.
  std::int16_t recordAnswer = 1;
  int undoOn = 1;  // recording; EnableUndo switches it
  bool remapGroups = false;
  int nextGroup = 5000;  // the first number remapping hands out
  int fillPosition = 0;  // 0: no fill is in the leading block
  int fillCount = 0;
  double realWorldScale = 1.0;
  double printingScale = 0.0;
  double automaticPrintScale = 1.0;
  // Whether a recorded change of kind 29 keeps a snapshot of the arc's whole geometry.
  bool keepArcSnapshots = false;

  // ---- What the items asked ----

  std::vector<Record> records;
  std::vector<QString> recordedTexts;  // the text an item had when kind 37 was recorded
  int changedCount = 0;
  std::vector<int> enableUndoCalls;
  std::vector<ItemSerial> drops;
  CIntersectionCacheList cache;
  std::map<int, int> groupMap;
  std::vector<std::unique_ptr<CHatchPattern>> keptPatterns;
  std::vector<std::pair<std::unique_ptr<CEllipseArcUndoState>, CDrawItem*>> snapshots;

  std::int16_t RecordItemChange(UndoKind kind, CDrawItem* item) override {
    records.push_back({kind, item, 0, 0});
    if (kind == UndoKind::kTextString && item != nullptr) recordedTexts.push_back(item->GetText());
    const std::int16_t answer = undoOn != 0 ? recordAnswer : std::int16_t{0};
    if (answer != 1) return answer;
    // The answer 1 hands the old pattern to the journal.
    if (kind == UndoKind::kHatchPattern && item != nullptr && item->GetHatchPattern() != nullptr) {
      keptPatterns.emplace_back(item->GetHatchPattern());
    }
    if (keepArcSnapshots && kind == UndoKind::kEllipseArcGeometry) {
      auto state = std::make_unique<CEllipseArcUndoState>();
      if (state->Capture(item) == 0) return 0;
      snapshots.emplace_back(std::move(state), item);
    }
    return answer;
  }
  std::int16_t RecordItemMove(UndoKind kind, CDrawItem* item, int dx, int dy) override {
    records.push_back({kind, item, dx, dy});
    return undoOn != 0 ? recordAnswer : std::int16_t{0};
  }
  int EnableUndo(int on) override {
    enableUndoCalls.push_back(on);
    const int previous = undoOn;
    undoOn = on;
    return previous;
  }
  void MarkChanged() override { ++changedCount; }

  void DropCachedIntersections(const CDrawItem* item) override {
    drops.push_back(item->GetSerial());
    cache.Drop(item->GetSerial());
  }
  int FindCachedIntersections(const CDrawItem* a, const CDrawItem* b) override {
    return cache.Find(a->GetSerial(), b->GetSerial());
  }
  void CacheIntersections(int count, const CDrawItem* a, const CDrawItem* b) override {
    cache.Add(count, a->GetSerial(), b->GetSerial());
  }

  int MapGroupNumber(int group) override {
    if (!remapGroups || group == 0) return group;
    auto found = groupMap.find(group);
    if (found == groupMap.end()) found = groupMap.emplace(group, nextGroup++).first;
    return found->second;
  }
  int GetFillOrder(const CDrawItem*, int& position, int& count) const override {
    if (fillPosition == 0) return 0;
    position = fillPosition;
    count = fillCount;
    return 1;
  }
  QString GetFilePath() const override { return {}; }
  int GetItemCount() const override { return 0; }
  double GetPrintingScale() const override { return printingScale; }
  double GetAutomaticPrintScale() const override { return automaticPrintScale; }
  double GetRealWorldScale() const override { return realWorldScale; }

  // Undo and redo alike: every snapshot and its arc change places, with recording off.
  int ExchangeSnapshots() {
    const int was = EnableUndo(0);
    int result = 1;
    for (auto& [state, item] : snapshots) result &= state->Swap(item);
    EnableUndo(was);
    return result;
  }

  int DropsOf(const CDrawItem& item) const {
    int n = 0;
    for (ItemSerial s : drops) n += s == item.GetSerial() ? 1 : 0;
    return n;
  }
  void ClearLog() {
    records.clear();
    recordedTexts.clear();
    changedCount = 0;
    drops.clear();
  }
};
