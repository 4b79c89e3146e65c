// The drawing document's members, its item list and its intersection cache.
#include <QString>
#include <cmath>
#include <string>
#include <vector>

#include "doc_fixture.h"
#include "items/intersect.h"
#include "items/viewmapping.h"
#include "spell/docdict.h"
#include "spell/spell.h"
#include "support/log.h"
#include "support/options.h"
#include "support/printer.h"

namespace {

using ::testing::Test;

// A new document starts with no items, names or objects, no file path, undo on but nothing to
// undo, a printing scale of -1 and other scales of 1; GetItem answers nullptr for an index out of
// range, here 0 and -1.
TEST_F(DocumentTest, NewDocumentIsEmptyWithDefaults) {
  CZephDoc doc;
  EXPECT_EQ(doc.GetItemCount(), 0);
  EXPECT_EQ(doc.GetNameCount(), 0);
  EXPECT_EQ(doc.GetObjectCount(), 0);
  EXPECT_TRUE(doc.GetFilePath().isEmpty());
  EXPECT_EQ(doc.GetPrintingScale(), -1.0);
  EXPECT_EQ(doc.GetRealWorldScale(), 1.0);
  EXPECT_EQ(doc.IsUndoEnabled(), 1);
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_FALSE(doc.CanRedo());
  EXPECT_EQ(doc.IsChanged(), 0);
  EXPECT_EQ(doc.GetPictureScale(), 1.0);
  EXPECT_EQ(doc.GetItem(0), nullptr);
  EXPECT_EQ(doc.GetItem(-1), nullptr);
}

TEST_F(DocumentTest, ClearingKeepsScalesAndPictureNewDrawingRestoresDefaults) {
  CZephDoc doc;
  Add(doc, MakeLine(0, 0, 1000, 0));
  doc.SetRealWorldScale(50.0);
  doc.SetPrintingScale(20.0);
  doc.SetPicturePath(QStringLiteral("/tmp/back.png"));
  doc.SetPicturePlace(5, 6, 2.0);
  doc.SetFilePath(QStringLiteral("/a/Plan.zpd"));
  doc.GetSelectedPoints().Add(CItemRef(0, 1));
  doc.AddCorner(CItemRef(0, 0));

  // Clearing empties the items, the file path and the undo history but keeps the scales and the
  // picture path.
  doc.ClearDrawing();
  EXPECT_EQ(doc.GetItemCount(), 0);
  EXPECT_TRUE(doc.GetFilePath().isEmpty());
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_EQ(doc.GetRealWorldScale(), 50.0);
  EXPECT_EQ(doc.GetPrintingScale(), 20.0);
  EXPECT_EQ(doc.GetPicturePath(), QStringLiteral("/tmp/back.png"));
  // Their item indexes would point into the old drawing.
  EXPECT_EQ(doc.GetSelectedPoints().GetCount(), 0);
  EXPECT_EQ(doc.GetCornerCount(), 0);

  // ResetDrawing brings the scales, picture and changed flag back to those of a new document.
  doc.ResetDrawing();
  EXPECT_EQ(doc.GetRealWorldScale(), 1.0);
  EXPECT_EQ(doc.GetPrintingScale(), -1.0);
  EXPECT_TRUE(doc.GetPicturePath().isEmpty());
  EXPECT_EQ(doc.GetPictureX(), 0);
  EXPECT_EQ(doc.GetPictureScale(), 1.0);
  EXPECT_EQ(doc.IsChanged(), 0);
}

// With 1 the host's editing is left alone; with 0 CancelEditing is called once.
TEST_F(DocumentTest, WipeCancelsTheToolUnlessKept) {
  CZephDoc doc;
  Add(doc, MakeLine(0, 0, 1000, 0));
  doc.WipeDrawing(1);
  EXPECT_EQ(host.cancelled, 0);
  EXPECT_EQ(doc.GetItemCount(), 0);
  doc.WipeDrawing(0);
  EXPECT_EQ(host.cancelled, 1);
}

// -1 is a new document's printing scale, so setting it changes nothing; after ClearChanged,
// setting the same 50 again leaves the flag clear.
TEST_F(DocumentTest, PrintingScaleMarksChangedOnlyWhenDifferent) {
  CZephDoc doc;
  doc.SetPrintingScale(-1.0);
  EXPECT_EQ(doc.IsChanged(), 0);
  doc.SetPrintingScale(50.0);
  EXPECT_EQ(doc.IsChanged(), 1);
  doc.ClearChanged();
  doc.SetPrintingScale(50.0);
  EXPECT_EQ(doc.IsChanged(), 0);
}

// Only a .zpd ending is dropped, in any letter case; other endings stay, both slash kinds separate
// folders, and an empty path gives an empty name.
TEST_F(DocumentTest, DrawingName) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"C:\\a\\Plan.ZPD", "Plan"},
      {"C:\\a\\Plan.zpk", "Plan.zpk"},
      {"/home/pupil/House.zpd", "House"},
      {"/home/pupil/House", "House"},
      {"", ""},
  };
  CZephDoc doc;
  for (const auto& c : cases) {
    doc.SetFilePath(QString::fromUtf8(c.path));
    EXPECT_EQ(doc.GetDrawingName(), QString::fromUtf8(c.name)) << c.path;
  }
}

// Sets the printer's resolution on both axes and its printable size in pixels for one scope,
// restoring the four globals in the destructor so a failing expectation cannot leak them into
// later tests.
class PrinterMeasures {
 public:
  PrinterMeasures(int dpi, int width, int height)
      : m_dpiX(g_printerDpiX), m_dpiY(g_printerDpiY), m_w(g_printableWidth), m_h(g_printableHeight) {
    g_printerDpiX = dpi;
    g_printerDpiY = dpi;
    g_printableWidth = width;
    g_printableHeight = height;
  }
  ~PrinterMeasures() {
    g_printerDpiX = m_dpiX;
    g_printerDpiY = m_dpiY;
    g_printableWidth = m_w;
    g_printableHeight = m_h;
  }

 private:
  std::int32_t m_dpiX, m_dpiY, m_w, m_h;
};

TEST_F(DocumentTest, AutomaticPrintScale) {
  CZephDoc doc;
  // A page 2000 pixels wide and 3000 high at 100 dpi: 20 by 30 inches, 508000 by 762000 units.
  PrinterMeasures printer(100, 2000, 3000);
  // 0 to 507999 fits within the page's 508000 units, so the scale is exactly 1.
  doc.SetExtents(0, 0, 508000 - 1, 100000);
  EXPECT_DOUBLE_EQ(doc.GetAutomaticPrintScale(), 1.0);
  doc.SetExtents(0, 0, 508000, 100000);  // one unit more than the page
  EXPECT_GT(doc.GetAutomaticPrintScale(), 1.0);
  EXPECT_LT(doc.GetAutomaticPrintScale(), 1.0001);
  // Twice the page's height needs a scale just over 2; the narrow width plays no part.
  doc.SetExtents(0, 0, 1000, 2 * 762000);
  EXPECT_GT(doc.GetAutomaticPrintScale(), 2.0);
  EXPECT_LT(doc.GetAutomaticPrintScale(), 2.0001);
}

TEST_F(DocumentTest, AutomaticPrintScaleWithoutUsablePrinterIsOne) {
  CZephDoc doc;
  doc.SetExtents(0, 0, 100000, 100000);
  // A zero or negative resolution, width or height leaves nothing to fit to, so the scale is 1.
  const int measures[][3] = {{0, 2000, 3000}, {100, 0, 3000}, {100, 2000, -5}, {-100, 2000, 3000}};
  for (const auto& m : measures) {
    PrinterMeasures printer(m[0], m[1], m[2]);
    EXPECT_EQ(doc.GetAutomaticPrintScale(), 1.0) << m[0] << " " << m[1] << " " << m[2];
  }
}

// Display units 1 to 4 fix the factor whatever the scale (0.1, 1, 100, 100000); with 0 it follows
// the real-world scale, so 100 gives 100 but 99.9 gives 1, and 0.05 gives 0.1.
TEST_F(DocumentTest, ChooseUnitFactor) {
  const struct {
    int units;
    double scale;
    double factor;
  } cases[] = {
      {1, 1.0, 0.1},        {2, 1000.0, 1.0},      {3, 1.0, 100.0},       {4, 1.0, 100000.0},
      {0, 0.1, 0.1},        {0, 100.0, 100.0},     {0, 99.9, 1.0},        {0, 100000.0, 100000.0},
      {0, 0.05, 0.1},       {0, 1.0, 1.0},
  };
  CZephDoc doc;
  // The option and g_unitFactor are program-wide, so both are saved here and put back after the
  // loop.
  const std::int16_t saved = GetOptionShort(kOptionDisplayUnits);
  const double savedFactor = g_unitFactor;
  for (const auto& c : cases) {
    SetOptionShort(kOptionDisplayUnits, static_cast<std::int16_t>(c.units));
    doc.SetRealWorldScale(c.scale);
    doc.ChooseUnitFactor();
    EXPECT_EQ(g_unitFactor, c.factor) << c.units << " " << c.scale;
  }
  SetOptionShort(kOptionDisplayUnits, saved);
  g_unitFactor = savedFactor;
}

// ---- Item list ----

std::string Kinds(const CZephDoc& doc) {
  std::string s;
  for (int i = 0; i < doc.GetItemCount(); ++i) s += doc.GetItem(i)->GetType() == kItemFill ? 'F' : 'L';
  return s;
}

// A fill goes just after the last fill and a line at the end; a fill added to "LL" takes index 0,
// one added to "FL" index 1.
TEST_F(DocumentTest, FillsAreKeptInTheLeadingBlock) {
  const struct {
    const char* before;
    char added;
    int position;
    const char* after;
  } cases[] = {
      {"", 'F', 0, "F"},        {"FL", 'F', 1, "FFL"}, {"FF", 'L', 2, "FFL"},
      {"FF", 'F', 2, "FFF"},    {"LL", 'F', 0, "FLL"}, {"FLL", 'L', 3, "FLLL"},
  };
  for (const auto& c : cases) {
    CZephDoc doc;
    for (const char* k = c.before; *k != '\0'; ++k) {
      Add(doc, *k == 'F' ? MakeFill(0, 0, 1000) : MakeLine(0, 0, 1000, 0));
    }
    DrawItemPtr item = c.added == 'F' ? MakeFill(0, 0, 1000) : MakeLine(0, 0, 1000, 0);
    CDrawItem* raw = item.get();
    int index = -1;
    // AddItemWithIndex reports where the item went and makes the document its owner.
    EXPECT_EQ(doc.AddItemWithIndex(item, index), 1);
    EXPECT_EQ(index, c.position) << c.before << "+" << c.added;
    EXPECT_EQ(doc.GetItem(index), raw);
    EXPECT_EQ(raw->GetDocument(), &doc);
    EXPECT_EQ(Kinds(doc), c.after);
  }
}

// Each item as its kind and the x of its second handle (a fill's size, a line's end).
std::string Layout(const CZephDoc& doc) {
  std::string s;
  for (int i = 0; i < doc.GetItemCount(); ++i) {
    const CDrawItem* item = doc.GetItem(i);
    s += (item->GetType() == kItemFill ? "F" : "L") + std::to_string(item->GetHandleX(1)) + " ";
  }
  return s;
}

// The items the spatial index answers for the whole plane, which it gives in list order.
std::vector<const CDrawItem*> IndexOrder(const CZephDoc& doc) {
  std::vector<const CDrawItem*> items;
  doc.GetSpatialIndexForTest().Collect({-1e9, -1e9, 1e9, 1e9}, doc.GetItemListForTest(), items);
  return items;
}

std::vector<const CDrawItem*> ListOrder(const CZephDoc& doc) {
  std::vector<const CDrawItem*> items;
  for (int i = 0; i < doc.GetItemCount(); ++i) items.push_back(doc.GetItem(i));
  return items;
}

// AddFills must leave the same list as adding the fills one at a time, with the spatial index in
// step with the list.
TEST_F(DocumentTest, FillsAddedTogetherTakeThePlacesOfFillsAddedOneByOne) {
  for (const char* before : {"", "LL", "FL", "FFLLL", "FF"}) {
    SCOPED_TRACE(before);
    CZephDoc together;
    CZephDoc alone;
    for (CZephDoc* doc : {&together, &alone}) {
      for (const char* k = before; *k != '\0'; ++k) {
        Add(*doc, *k == 'F' ? MakeFill(0, 0, 500) : MakeLine(0, 0, 500, 0));
      }
      // Within one undo step, as when an old drawing is inserted.
      doc->SetUndoGroup(1);
    }
    // raws keeps the fills' addresses, since AddFills empties the vector once it has taken them.
    std::vector<DrawItemPtr> fills;
    std::vector<const CDrawItem*> raws;
    for (int size : {1000, 2000, 3000}) {
      fills.push_back(MakeFill(0, 0, size));
      raws.push_back(fills.back().get());
      Add(alone, MakeFill(0, 0, size));
    }
    EXPECT_EQ(together.AddFills(fills), 3);
    EXPECT_TRUE(fills.empty());
    for (const CDrawItem* raw : raws) EXPECT_EQ(raw->GetDocument(), &together);
    EXPECT_EQ(Layout(together), Layout(alone));
    EXPECT_EQ(together.IsChanged(), 1);
    EXPECT_EQ(IndexOrder(together), ListOrder(together));
    for (CZephDoc* doc : {&together, &alone}) {
      // With the group closed, one undo takes back all three fills in both documents, leaving the
      // starting layout.
      doc->SetUndoGroup(0);
      doc->Undo(nullptr, nullptr, 1);
    }
    EXPECT_EQ(Layout(together), Layout(alone));
    EXPECT_EQ(Kinds(together), before);
    // Redo puts them back, and the spatial index must follow the list again.
    together.Redo(nullptr, nullptr);
    alone.Redo(nullptr, nullptr);
    EXPECT_EQ(Layout(together), Layout(alone));
    EXPECT_EQ(IndexOrder(together), ListOrder(together));
  }
}

// The valid first fill is added; the fill with no outline stops the run, so it and the fill after
// it stay in the vector.
TEST_F(DocumentTest, FillsAddedTogetherStopAtTheFirstRefused) {
  CZephDoc doc;
  Add(doc, MakeLine(0, 0, 500, 0));
  std::vector<DrawItemPtr> fills;
  fills.push_back(MakeFill(0, 0, 1000));
  fills.push_back(std::make_unique<CFillItem>());  // no outline: invalid
  fills.push_back(MakeFill(0, 0, 3000));
  EXPECT_EQ(doc.AddFills(fills), 1);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(Kinds(doc), "FL");
  // A full list: the message once, nothing added, the fills still the caller's.
  CZephDoc full;
  // With the limit set to the first capacity and that many lines added, the list is full.
  CZephDoc::SetItemListLimitForTest(kItemListFirstCapacity);
  full.EnableUndo(0);
  for (std::uint32_t i = 0; i < kItemListFirstCapacity; ++i) Add(full, MakeLine(0, 0, 1000, 0));
  // Only the 3000 fill is left to add; it is refused and stays in the vector.
  fills.erase(fills.begin());
  EXPECT_EQ(full.AddFills(fills), 0);
  EXPECT_EQ(fills.size(), 1u);
  ASSERT_EQ(presenter.shown().size(), 1u);
  EXPECT_TRUE(presenter.shown()[0].text.startsWith(QStringLiteral("There is not enough memory")));
}

// A radius of 0 is refused with 0, leaving the item with the caller, no undo step and the changed
// flag clear; an empty pointer is refused the same way.
TEST_F(DocumentTest, InvalidItemIsRefusedWithoutUndoStep) {
  CZephDoc doc;
  DrawItemPtr circle = MakeCircle(0, 0, 0);  // no radius: invalid
  EXPECT_EQ(doc.AddItem(circle), 0);
  EXPECT_NE(circle, nullptr);  // still the caller's
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_EQ(doc.IsChanged(), 0);
  DrawItemPtr none;
  EXPECT_EQ(doc.AddItem(none), 0);
}

TEST_F(DocumentTest, FullListShowsMessageAndRefuses) {
  CZephDoc doc;
  CZephDoc::SetItemListLimitForTest(kItemListFirstCapacity);
  doc.EnableUndo(0);
  for (std::uint32_t i = 0; i < kItemListFirstCapacity; ++i) Add(doc, MakeLine(0, 0, 1000, 0));
  DrawItemPtr extra = MakeLine(0, 0, 1000, 0);
  // A full list answers -1, unlike 0 for an invalid item, and shows the memory message once.
  EXPECT_EQ(doc.AddItem(extra), -1);
  EXPECT_NE(extra, nullptr);
  ASSERT_EQ(presenter.shown().size(), 1u);
  EXPECT_TRUE(presenter.shown()[0].text.startsWith(QStringLiteral("There is not enough memory")));
  EXPECT_EQ(doc.GetItemCount(), static_cast<int>(kItemListFirstCapacity));
}

// No room is taken until the first item; then 1024 places, and the 1025th item makes 2048.
TEST_F(DocumentTest, ItemListCapacityGrowsFromOneThousandAndTwentyFour) {
  CZephDoc doc;
  EXPECT_EQ(doc.GetItemCapacity(), 0u);
  doc.EnableUndo(0);
  Add(doc, MakeLine(0, 0, 1000, 0));
  EXPECT_EQ(doc.GetItemCapacity(), 1024u);
  for (int i = 1; i < 1025; ++i) Add(doc, MakeLine(0, 0, 1000, 0));
  EXPECT_EQ(doc.GetItemCapacity(), 2048u);
}

TEST_F(DocumentTest, RemovingWithRecordingOffDeletesAtOnceAndOnUndoComesBack) {
  CZephDoc doc;
  CDrawItem* a = Add(doc, MakeLine(0, 0, 1000, 0));
  CDrawItem* b = Add(doc, MakeLine(0, 0, 2000, 0));
  CDrawItem* c = Add(doc, MakeLine(0, 0, 3000, 0));
  // Index 3 is one past the last of three items, so nothing is removed.
  EXPECT_EQ(doc.RemoveItemAt(3), 0);
  EXPECT_EQ(doc.RemoveItem(b), 1);
  EXPECT_EQ(doc.GetItemCount(), 2);
  EXPECT_FALSE(doc.IsListed(b));
  // Recording is on, so the removal is undone and b returns to its old index 1.
  doc.Undo(nullptr, nullptr, 1);
  ASSERT_EQ(doc.GetItemCount(), 3);
  EXPECT_EQ(doc.GetItem(1), b);

  doc.EnableUndo(0);
  // The serial is read first: with recording off, a is deleted at once and is not touched after
  // the call.
  const ItemSerial serial = a->GetSerial();
  EXPECT_EQ(doc.RemoveItem(a), 1);
  EXPECT_EQ(doc.GetItem(0), b);
  EXPECT_EQ(doc.GetItem(1), c);
  EXPECT_NE(serial, 0u);
}

TEST_F(DocumentTest, BringToFrontAndSendToBack) {
  CZephDoc doc;
  CDrawItem* f1 = Add(doc, MakeFill(0, 0, 1000));
  CDrawItem* f2 = Add(doc, MakeFill(0, 0, 2000));
  CDrawItem* f3 = Add(doc, MakeFill(0, 0, 3000));
  CDrawItem* line = Add(doc, MakeLine(0, 0, 1000, 0));

  // Frontmost is the last place in the fill block, index 2; BringToFront(f1) moves f1 there and
  // shifts f2 and f3 down, giving f2, f3, f1.
  EXPECT_EQ(doc.BringToFront(f3), 0);  // already frontmost
  EXPECT_EQ(doc.BringToFront(f1), 1);
  EXPECT_EQ(doc.GetItem(2), f1);
  EXPECT_EQ(doc.GetItem(0), f2);
  EXPECT_EQ(doc.SendToBack(f2), 0);  // already at the back
  // SendToBack(f1) restores f1, f2, f3.
  EXPECT_EQ(doc.SendToBack(f1), 1);
  EXPECT_EQ(doc.GetItem(0), f1);

  int place = 0;
  int count = 0;
  // Places count from the front: f1 at the back is 3 of 3, f3 is 1, and a line is no fill (0).
  EXPECT_EQ(doc.GetFillOrder(f1, place, count), 1);
  EXPECT_EQ(place, 3);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(doc.GetFillOrder(f3, place, count), 1);
  EXPECT_EQ(place, 1);
  EXPECT_EQ(doc.GetFillOrder(line, place, count), 0);
  EXPECT_TRUE(doc.IsBackmostFill(f1));
  EXPECT_TRUE(doc.IsFrontmostFill(f3));
  EXPECT_FALSE(doc.IsFrontmostFill(f2));

  // The fills-first order must hold: a line is never sent behind the fills.
  const int glitches = g_glitchCount;
  // The refused move answers 0, leaves the line at index 3 and counts one glitch.
  EXPECT_EQ(doc.SendToBack(line), 0);
  EXPECT_EQ(doc.GetItem(3), line);
  EXPECT_EQ(g_glitchCount, glitches + 1);

  // Undo takes the list moves back one by one.
  doc.Undo(nullptr, nullptr, 1);
  // The first undo reverses SendToBack(f1); the refused moves left no step, so the second undo
  // reaches the original order.
  EXPECT_EQ(doc.GetItem(0), f2);
  EXPECT_EQ(doc.GetItem(2), f1);
  doc.Undo(nullptr, nullptr, 1);
  EXPECT_EQ(doc.GetItem(0), f1);
  EXPECT_EQ(doc.GetItem(1), f2);
  EXPECT_EQ(doc.GetItem(2), f3);
}

TEST_F(DocumentTest, CopyOfAnItemHasNoOwnerAndIsAdded) {
  CZephDoc doc;
  CDrawItem* line = Add(doc, MakeLine(10, 20, 1000, 0, 5));
  // The copy has the same colour but belongs to no document; AddCopyOfItem adds a second line.
  DrawItemPtr copy = doc.CopyItem(line);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetDocument(), nullptr);
  EXPECT_EQ(copy->GetColour(), 5);
  EXPECT_EQ(doc.AddCopyOfItem(line), 1);
  EXPECT_EQ(doc.GetItemCount(), 2);
  DrawItemPtr invalid = MakeCircle(0, 0, 0);
  // An invalid item gives no copy and nothing is added.
  EXPECT_EQ(doc.CopyItem(invalid.get()), nullptr);
  EXPECT_EQ(doc.AddCopyOfItem(invalid.get()), 0);
}

TEST_F(DocumentTest, ReplacingAnItemIsUndone) {
  CZephDoc doc;
  CDrawItem* old = Add(doc, MakeLine(0, 0, 1000, 0));
  DrawItemPtr replacement = MakeCircle(0, 0, 500);
  CDrawItem* circle = replacement.get();
  // Replacing puts the circle at index 0 and unlists the old line; undo brings back that same line
  // object and redo the circle.
  EXPECT_EQ(doc.ReplaceItemAt(0, replacement), 1);
  EXPECT_EQ(doc.GetItem(0), circle);
  EXPECT_FALSE(doc.IsListed(old));
  doc.Undo(nullptr, nullptr, 1);
  EXPECT_EQ(doc.GetItem(0), old);
  doc.Redo(nullptr, nullptr);
  EXPECT_EQ(doc.GetItem(0), circle);
}

// ---- Intersection cache ----

TEST_F(DocumentTest, IntersectionCacheByPairInEitherOrderDroppedOnChange) {
  CZephDoc doc;
  CDrawItem* a = Add(doc, MakeLine(0, 0, 1000, 0));
  CDrawItem* b = Add(doc, MakeLine(0, 0, 0, 1000));
  CDrawItem* c = Add(doc, MakeLine(0, 0, 500, 500));
  // Makes room for two points in the global intersection arrays; the answer cached next stores one
  // crossing at (7, 8).
  ASSERT_EQ(EnsureIntersectionCapacity(2), 1);
  g_intersectX[0] = 7;
  g_intersectY[0] = 8;
  doc.CacheIntersections(1, a, b);
  doc.CacheIntersections(0, b, c);
  // Pairs are found in either order; the answer is the crossing count, with the point in the
  // global arrays.
  EXPECT_EQ(doc.FindCachedIntersections(b, a), 1);
  EXPECT_EQ(g_intersectX[0], 7);
  EXPECT_EQ(doc.FindCachedIntersections(c, b), 0);  // "no crossing" is an answer
  // -1 means the pair was never cached, unlike 0, a cached answer of no crossing.
  EXPECT_EQ(doc.FindCachedIntersections(a, c), -1);

  // Moving a drops the a-b entry but keeps b-c.
  a->MoveBy(10, 0);
  EXPECT_EQ(doc.FindCachedIntersections(a, b), -1);
  EXPECT_EQ(doc.FindCachedIntersections(b, c), 0);

  // A deleted item's entries go with it, however it was deleted.
  doc.EnableUndo(0);
  // With recording off c is deleted at once, and with it the b-c entry, the last one.
  EXPECT_EQ(doc.RemoveItem(c), 1);
  EXPECT_EQ(doc.GetCachedIntersectionCount(), 0);

  // An item outside the document is never cached.
  DrawItemPtr outside = MakeLine(0, 0, 1, 1);
  // The second item is not in this document, so nothing is stored.
  doc.CacheIntersections(0, a, outside.get());
  EXPECT_EQ(doc.GetCachedIntersectionCount(), 0);

  doc.CacheIntersections(0, a, b);
  doc.ClearDrawing();
  EXPECT_EQ(doc.GetCachedIntersectionCount(), 0);
}

TEST_F(DocumentTest, CachedAnswerOfAJournalledItemGoesWhenTheJournalFreesIt) {
  CZephDoc doc;
  CDrawItem* a = Add(doc, MakeLine(0, 0, 1000, 0));
  CDrawItem* b = Add(doc, MakeLine(0, 0, 0, 1000));
  doc.CacheIntersections(0, a, b);
  // With recording on, b lives on in the journal, and its entry stays until FreeJournalRecords
  // deletes b.
  EXPECT_EQ(doc.RemoveItem(b), 1);  // the journal keeps b
  doc.FreeJournalRecords(0);        // and now deletes it
  EXPECT_EQ(doc.GetCachedIntersectionCount(), 0);
}

// ---- Word lists ----

class WordListTest : public DocumentTest {
 protected:
  // Each test gets a fresh global spell checker, so every document made inside has a word list; it
  // is reset before the base TearDown runs.
  void SetUp() override {
    DocumentTest::SetUp();
    g_spellChecker = std::make_unique<CSpell>();
  }
  void TearDown() override {
    g_spellChecker.reset();
    DocumentTest::TearDown();
  }
};

TEST_F(WordListTest, TheDrawingsListIsConsultedNeverAnAuxiliaryOne) {
  CZephDoc drawing;
  ASSERT_NE(drawing.GetDocDict(), nullptr);
  EXPECT_EQ(g_spellChecker->GetCurrentDocDict(), drawing.GetDocDict());
  // Making the auxiliary documents, which never record undo, leaves the drawing's list current.
  ASSERT_EQ(CreateAuxiliaryDocuments(), 1);
  EXPECT_EQ(g_spellChecker->GetCurrentDocDict(), drawing.GetDocDict());
  EXPECT_EQ(g_symbolDoc->IsUndoEnabled(), 0);
  // EnableUndo(1) on the hatch samples is refused with 0.
  EXPECT_EQ(g_hatchSamplesDoc->EnableUndo(1), 0);
  EXPECT_EQ(g_hatchSamplesDoc->IsUndoEnabled(), 0);  // never records
  // Resetting the symbol library's drawing does not take the current word list from the drawing
  // either.
  g_symbolLibraryDoc->ResetDrawing();
  EXPECT_EQ(g_spellChecker->GetCurrentDocDict(), drawing.GetDocDict());
  DeleteAuxiliaryDocuments();
  EXPECT_EQ(g_symbolDoc, nullptr);

  // After the drawing's own list is reset it is still the current one.
  drawing.ResetDictionary();
  EXPECT_EQ(g_spellChecker->GetCurrentDocDict(), drawing.GetDocDict());
}

// Without a global spell checker a document has no word list.
TEST_F(DocumentTest, WithoutSpellCheckerThereIsNoWordList) {
  CZephDoc doc;
  EXPECT_EQ(doc.GetDocDict(), nullptr);
}

}  // namespace
