// What the document tells its host of items it frees or takes back without the editor's
// gesture: the host hears of an emptied drawing while every item is still whole, of an item
// freed at once (its removal not recorded) while it is out of the list but still whole, and of
// a refused step taken back while the items it had added are out of the list and not yet
// freed. The host reads every item it hears of, so that a freed one is a sanitizer's report.
#include <vector>

#include "doc_fixture.h"
#include "document/undo.h"

namespace {

class CHoldingHost final : public IDocumentHost {
 public:
  // The items the editor would name.
  std::vector<const CDrawItem*> held;
  const CZephDoc* doc = nullptr;
  int cleared = 0;
  int itemsAtClear = -1;
  int takenBack = 0;
  int freed = 0;
  std::vector<int> listedWhenHeard;

  void DrawingWillBeCleared(const CZephDoc& d) override {
    ++cleared;
    itemsAtClear = d.GetItemCount();
    Hear(d);
  }
  void ItemsTakenBack(const CZephDoc& d) override {
    ++takenBack;
    Hear(d);
  }
  void ItemWillBeFreed(const CZephDoc& d, const CDrawItem* item) override {
    ++freed;
    EXPECT_NE(item, nullptr);
    if (item != nullptr) EXPECT_FALSE(d.IsListed(item)) << "an item freed is still listed";
    Hear(d);
  }

 private:
  void Hear(const CZephDoc& d) {
    EXPECT_EQ(&d, doc);
    listedWhenHeard.clear();
    for (const CDrawItem* item : held) {
      // Read: a freed item is a sanitizer's report here.
      (void)item->GetColour();
      listedWhenHeard.push_back(d.IsListed(item) ? 1 : 0);
    }
  }
};

class ItemsHeldTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    SetDocumentHost(&holder);
  }
  CHoldingHost holder;
};

TEST_F(ItemsHeldTest, AnEmptiedDrawingIsToldOfWhileItsItemsAreWhole) {
  CZephDoc doc;
  holder.doc = &doc;
  holder.held = {Add(doc, MakeLine(0, 0, 1000, 0)), Add(doc, MakeCircle(0, 0, 500))};
  doc.ClearDrawing();
  EXPECT_EQ(holder.cleared, 1);
  EXPECT_EQ(holder.itemsAtClear, 2);
  EXPECT_EQ(holder.listedWhenHeard, (std::vector<int>{1, 1}));
  EXPECT_EQ(doc.GetItemCount(), 0);
  holder.held.clear();
}

TEST_F(ItemsHeldTest, AnItemFreedAtOnceIsToldOfFirst) {
  CZephDoc doc;
  holder.doc = &doc;
  CDrawItem* kept = Add(doc, MakeLine(0, 0, 1000, 0));
  CDrawItem* removed = Add(doc, MakeLine(0, 0, 0, 1000));
  CDrawItem* replaced = Add(doc, MakeCircle(0, 0, 500));
  doc.EnableUndo(0);
  holder.held = {kept, removed};
  ASSERT_EQ(doc.RemoveItem(removed), 1);
  EXPECT_EQ(holder.freed, 1);
  EXPECT_EQ(holder.listedWhenHeard, (std::vector<int>{1, 0}));
  holder.held = {kept, replaced};
  DrawItemPtr circle = MakeCircle(100, 100, 500);
  ASSERT_EQ(doc.ReplaceItemAt(doc.FindItem(replaced), circle), 1);
  EXPECT_EQ(holder.freed, 2);
  EXPECT_EQ(holder.listedWhenHeard, (std::vector<int>{1, 0}));
  // A recorded removal keeps the item in the journal: nothing is freed.
  doc.EnableUndo(1);
  holder.held = {kept};
  ASSERT_EQ(doc.RemoveItem(kept), 1);
  EXPECT_EQ(holder.freed, 2);
  EXPECT_EQ(holder.takenBack, 0);
  holder.held.clear();
}

TEST_F(ItemsHeldTest, ARefusedStepTakenBackIsToldOfBeforeItsItemsAreFreed) {
  CZephDoc doc;
  holder.doc = &doc;
  g_journalAllocationLimit = kJournalFirstCapacity;
  presenter.QueueAnswer(zeph::kIdNo);
  std::vector<const CDrawItem*> added;
  doc.SetUndoGroup(1);
  // More additions than the journal can keep: the question comes, answered No.
  for (int i = 0; i < 4000 && !doc.IsUndoStepRefused(); ++i) {
    DrawItemPtr line = MakeLine(0, 0, 1000 + i, 0);
    const CDrawItem* raw = line.get();
    if (doc.AddItem(line) == 1) added.push_back(raw);
  }
  ASSERT_TRUE(doc.IsUndoStepRefused());
  ASSERT_FALSE(added.empty());
  holder.held = added;
  doc.SetUndoGroup(0);
  EXPECT_EQ(holder.takenBack, 1);
  EXPECT_EQ(holder.listedWhenHeard, std::vector<int>(added.size(), 0));
  EXPECT_EQ(doc.GetItemCount(), 0);
  EXPECT_FALSE(doc.CanRedo());
  holder.held.clear();
}

}  // namespace
