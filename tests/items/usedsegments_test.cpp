/*
 * Exercises the used-segment marks kept on drawing items, the path-node array and the turn test at
 * junctions. An item has no CUsedSegmentList until it is marked, and each mark carries a code. In
 * these tests codes of 100 and above behave as the trace's: they stay as pieces and can be cleared
 * or renumbered. Smaller, lasting codes that cover the whole item collapse into the list's whole
 * code. Queries answer the smallest code with positive overlap, or -1 on an item with no list. The
 * fixture frees the shared path-node array and resets shared state before and after each test.
 */
#include "items/usedsegments.h"

#include <gtest/gtest.h>

#include "items/arcitem.h"
#include "items/drawitem.h"
#include "items/item_fixture.h"
#include "items/lineitem.h"
#include "support/log.h"
#include "common/statereset.h"

namespace {

std::unique_ptr<CLineItem> MakeLine(int x1, int y1, int x2, int y2) {
  auto line = std::make_unique<CLineItem>();
  line->SetStart(x1, y1);
  line->SetEnd(x2, y2);
  line->SetLineStyle(1);
  return line;
}

// An item with ends that are not the ends of a straight piece (as an arc's are).
class CStandInArc final : public CDrawItem {
 public:
  CStandInArc() : CDrawItem(kItemArc) {}
  void GetStart(int& x, int& y) const override { x = 0, y = 0; }
  void GetEnd(int& x, int& y) const override { x = 100, y = 100; }
};

class CStandInCircle final : public CDrawItem {
 public:
  CStandInCircle() : CDrawItem(kItemCircle) {}
};

class UsedSegmentsTest : public ItemFixture {
 protected:
  void SetUp() override {
    ResetThroughItems();
    FreePathNodes();
  }
  void TearDown() override {
    FreePathNodes();
    ResetThroughItems();
  }
};

TEST_F(UsedSegmentsTest, ALastingMarkOverTheWholeItemBecomesTheWholeCode) {
  auto line = MakeLine(0, 0, 100, 0);
  // Code 100 belongs to the trace and stays a piece. Code 1 over the whole line, from end to end,
  // becomes the whole code, and the records go with it, the 100 piece among them.
  EXPECT_EQ(line->MarkUsed(20, 0, 40, 0, 100), 1);
  EXPECT_EQ(line->MarkUsed(100, 0, 0, 0, 1), 1);  // reversed ends count too
  const CUsedSegmentList* list = line->GetUsedSegmentList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetWholeCode(), 1);
  EXPECT_EQ(list->GetCount(), 0);

  auto other = MakeLine(0, 0, 100, 0);
  EXPECT_EQ(other->MarkUsed(0, 0, 100, 0, 100), 1);  // the trace's marks stay pieces
  EXPECT_EQ(other->GetUsedSegmentList()->GetWholeCode(), 0);
  EXPECT_EQ(other->GetUsedSegmentList()->GetCount(), 1);

  CStandInCircle circle;  // no ends: never covered as a whole by a piece
  circle.MarkUsed(0, 0, 0, 0, 1);
  EXPECT_EQ(circle.GetUsedSegmentList()->GetWholeCode(), 0);
}

TEST_F(UsedSegmentsTest, RecordsKeepTheirEndsInOrder) {
  auto line = MakeLine(0, 0, 100, 100);
  // Each record keeps the end with the smaller x as its start and, on a vertical piece, the end
  // with the smaller y, whatever order MarkUsed got them in.
  line->MarkUsed(50, 60, 10, 20, 100);
  line->MarkUsed(5, 9, 5, 1, 101);
  const CUsedSegmentList& list = *line->GetUsedSegmentList();
  int x = 0;
  int y = 0;
  list.GetRecord(0).GetStart(x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  list.GetRecord(1).GetStart(x, y);
  EXPECT_EQ(y, 1);
  list.GetRecord(1).GetEnd(x, y);
  EXPECT_EQ(y, 9);
}

TEST_F(UsedSegmentsTest, AnExcludedItemIgnoresMarksAndAnswersItsCode) {
  auto line = MakeLine(0, 0, 100, 0);
  // A negative whole code excludes the item: MarkUsed still returns 1 but stores nothing, and
  // every query answers the code itself.
  line->MarkAllUsed(-2);
  EXPECT_EQ(line->MarkUsed(10, 0, 20, 0, 100), 1);
  EXPECT_EQ(line->GetUsedSegmentList()->GetCount(), 0);
  EXPECT_EQ(line->GetUsedCodeAt(15, 0), -2);
  EXPECT_EQ(line->GetUsedCodeOver(0, 0, 5, 0), -2);
  EXPECT_EQ(line->GetUsedState(), -2);
  EXPECT_EQ(line->IsMarkedUsed(), 1);
}

TEST_F(UsedSegmentsTest, CodeQueriesNeedPositiveOverlap) {
  auto line = MakeLine(0, 0, 100, 0);
  // A whole code of 0 leaves the item free; the pieces laid on it next move the state to
  // kUsedStatePiecesOnly.
  line->MarkAllUsed(0);
  EXPECT_EQ(line->GetUsedState(), 0);
  line->MarkUsed(10, 0, 30, 0, 105);
  line->MarkUsed(20, 0, 40, 0, 101);
  line->MarkUsed(60, 0, 70, 0, 20);
  EXPECT_EQ(line->GetUsedCodeAt(25, 0), 101);  // the smallest of two
  EXPECT_EQ(line->GetUsedCodeAt(15, 0), 105);
  EXPECT_EQ(line->GetUsedCodeAt(10, 0), 0);  // the end of a piece is free
  EXPECT_EQ(line->GetUsedCodeAt(50, 0), 0);
  EXPECT_EQ(line->GetUsedCodeOver(40, 0, 60, 0), 0);  // touching at points only
  // Reversed ends are taken as given, and 60..65 overlaps the 20 piece. Over the whole line, 20 is
  // the smallest of the three codes met.
  EXPECT_EQ(line->GetUsedCodeOver(65, 0, 45, 0), 20);
  EXPECT_EQ(line->GetUsedCodeOver(0, 0, 100, 0), 20);
  EXPECT_EQ(line->GetUsedState(), kUsedStatePiecesOnly);
  EXPECT_EQ(line->IsMarkedUsed(), 1);

  auto vertical = MakeLine(0, 0, 0, 100);
  // On a vertical line the queries go by y. y = 30 is the piece's end and so is free, while 29..50
  // shares one unit with the piece.
  vertical->MarkUsed(0, 10, 0, 30, 100);
  EXPECT_EQ(vertical->GetUsedCodeAt(0, 20), 100);
  EXPECT_EQ(vertical->GetUsedCodeAt(0, 30), 0);
  EXPECT_EQ(vertical->GetUsedCodeOver(0, 29, 0, 50), 100);
  EXPECT_EQ(vertical->GetUsedCodeOver(0, 30, 0, 50), 0);
  EXPECT_EQ(vertical->IsMarkedUsed(), 0);  // only the trace's marks
}

// A piece of a circle or an arc is the way round it was walked, not the stretch of x between
// its ends: here one from (8000, -6000) counter-clockwise through the rightmost point to
// (6000, 8000), on a circle and on an arc of three quarters about (0, 0), radius 10000.
TEST_F(UsedSegmentsTest, APieceOfARoundItemIsTheWayRoundItWasWalked) {
  auto circle = std::make_unique<CCircleItem>();
  circle->SetCentre(0, 0);
  circle->SetRadius(10000);
  // Its three quarters between (0, -10000) and (-10000, 0) leave the lower-left quarter as its
  // gap. Recalculate is called once the ends and angle are set.
  auto arc = std::make_unique<CArcItem>();
  arc->SetStart(0, -10000);
  arc->SetEnd(-10000, 0);
  arc->SetAngle(1.5 * M_PI);
  arc->Recalculate();
  struct Query {
    const char* what;
    int x1, y1, x2, y2;
    int way;  // the walk's, from (x1, y1) to (x2, y2)
    int code;
    int codeOnArc;  // where the arc's gap lies on the way, the arc leads nowhere
  };
  // Both (9950, 998) and (9990, 447) lie on the circle just above the rightmost point, inside the
  // piece. Clockwise between them is a short walk; counter-clockwise goes almost all the way round
  // and, on the arc, through its gap. The last walk stops at the piece's start, meeting it at a
  // point only.
  const Query over[] = {
      {"a short walk inside the piece", 9950, 998, 9990, 447, kDirectionClockwise, 20, 20},
      {"from inside the piece nearly round", 9950, 998, 9990, 447, kDirectionCounterClockwise, 20,
       0},
      {"along the piece the other way", 6000, 8000, 8000, -6000, kDirectionClockwise, 20, 20},
      {"round the rest of the circle", 6000, 8000, 8000, -6000, kDirectionCounterClockwise, 0, 0},
      {"up to the piece's start", 0, -10000, 8000, -6000, kDirectionCounterClockwise, 0, 0},
  };
  for (CDrawItem* item :
       {static_cast<CDrawItem*>(circle.get()), static_cast<CDrawItem*>(arc.get())}) {
    const char* kind = item == circle.get() ? "circle" : "arc";
    // Each item in turn gets the same counter-clockwise mark, from (8000, -6000) through (10000,
    // 0) to (6000, 8000).
    ASSERT_EQ(item->MarkUsed(8000, -6000, 6000, 8000, 20, kDirectionCounterClockwise), 1);
    EXPECT_EQ(item->GetUsedCodeAt(10000, 0), 20) << kind << ": the rightmost point";
    EXPECT_EQ(item->GetUsedCodeAt(7071, -7071), 0) << kind << ": short of the piece";
    EXPECT_EQ(item->GetUsedCodeAt(-6000, 8000), 0) << kind << ": the far side";
    for (const Query& q : over) {
      EXPECT_EQ(item->GetUsedCodeOver(q.x1, q.y1, q.x2, q.y2, q.way),
                item == arc.get() ? q.codeOnArc : q.code)
          << kind << ": " << q.what;
    }
  }
  // The hole search starts an arc's walk at its rightmost free point.
  int x = 0;
  int y = 0;
  arc->GetRightmostPoint(x, y);
  EXPECT_EQ(x, 6000);
  EXPECT_EQ(y, 8000);
}

TEST_F(UsedSegmentsTest, TheTraceRetreatsAndSettles) {
  auto line = MakeLine(0, 0, 1000, 0);
  line->MarkUsed(0, 0, 10, 0, 20);
  line->MarkUsed(10, 0, 20, 0, 100);
  line->MarkUsed(20, 0, 30, 0, 101);
  line->MarkUsed(30, 0, 40, 0, 102);
  // Clearing from 102 takes only the 30..40 piece, leaving 20, 100 and 101.
  line->ClearUsedFrom(102);
  EXPECT_EQ(line->GetUsedSegmentList()->GetCount(), 3);
  EXPECT_EQ(line->GetUsedCodeAt(35, 0), 0);
  line->ClearUsedFrom(5);  // only the trace's marks: 20 stays
  EXPECT_EQ(line->GetUsedSegmentList()->GetCount(), 1);
  EXPECT_EQ(line->GetUsedCodeAt(5, 0), 20);

  line->MarkUsed(10, 0, 20, 0, 100);
  line->MarkUsed(20, 0, 30, 0, 101);
  line->MarkUsed(30, 0, 40, 0, 102);
  // Codes from 101 up take code 1, and the smaller trace code 100 goes, so 10..20 reads free
  // afterwards.
  line->RenumberUsed(101, 1);
  const CUsedSegmentList& list = *line->GetUsedSegmentList();
  ASSERT_EQ(list.GetCount(), 3);  // 20 and the two renumbered marks
  EXPECT_EQ(line->GetUsedCodeAt(15, 0), 0);
  EXPECT_EQ(line->GetUsedCodeAt(25, 0), 1);
  EXPECT_EQ(line->GetUsedCodeAt(35, 0), 1);

  // ClearUsedCode takes every record with exactly that code, here both renumbered pieces, leaving
  // the 20 piece.
  line->ClearUsedCode(1);
  EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(UsedSegmentsTest, RenumberingCollapsesAMarkOverTheWholeItem) {
  auto line = MakeLine(0, 0, 100, 0);
  line->MarkUsed(0, 0, 100, 0, 103);
  line->MarkUsed(0, 0, 50, 0, 104);
  // Both 103 and 104 are at or above 103 and take code 2. Code 2 is lasting and one of the pieces
  // spans the whole line, so the list collapses to that whole code with no records.
  line->RenumberUsed(103, 2);
  EXPECT_EQ(line->GetUsedSegmentList()->GetWholeCode(), 2);
  EXPECT_EQ(line->GetUsedSegmentList()->GetCount(), 0);

  // Whole codes: at or above from take the new code; smaller trace codes go; lasting stay.
  const struct {
    int whole;
    int from;
    int after;
  } cases[] = {{150, 120, 7}, {110, 120, 0}, {20, 120, 20}, {-3, 120, -3}};
  for (const auto& c : cases) {
    auto l = MakeLine(0, 0, 1, 1);
    l->MarkAllUsed(c.whole);
    l->RenumberUsed(c.from, 7);
    EXPECT_EQ(l->GetUsedState(), c.after) << c.whole;
  }
  // Clearing a whole code: ClearFrom only the trace's, ClearCode only its own.
  auto l = MakeLine(0, 0, 1, 1);
  l->MarkAllUsed(100);
  // ClearUsedFrom(500) still clears the whole code 100, which is below 500, while ClearUsedFrom(0)
  // leaves the lasting 20 in place.
  l->ClearUsedFrom(500);
  EXPECT_EQ(l->GetUsedState(), 0);
  l->MarkAllUsed(20);
  l->ClearUsedFrom(0);
  l->ClearUsedCode(21);
  EXPECT_EQ(l->GetUsedState(), 20);
  l->ClearUsedCode(20);
  EXPECT_EQ(l->GetUsedState(), 0);
}

TEST_F(UsedSegmentsTest, SkippingStepsBackToTheLowEndOfAChain) {
  auto line = MakeLine(0, 0, 100, 0);
  line->MarkUsed(0, 0, 10, 0, 100);
  int x = 10;
  int y = 0;
  // From (10, 0), the high end of 0..10, the point steps to the low end. A second call finds no
  // piece ending at 0 and leaves the point where it is.
  line->SkipUsedPieces(x, y);
  EXPECT_EQ(x, 0);
  line->SkipUsedPieces(x, y);
  EXPECT_EQ(x, 0);

  line->MarkUsed(20, 0, 30, 0, 101);
  line->MarkUsed(10, 0, 20, 0, 102);
  x = 25;
  // 25 lies inside 20..30, and the walk follows the chain 20..30, 10..20 and 0..10 down to 0.
  line->SkipUsedPieces(x, y);
  EXPECT_EQ(x, 0);

  // Pieces of a curve can mix vertical chords with others and send a point round in a
  // circle; the walk still ends.
  CStandInArc arc;
  arc.MarkUsed(10, 0, 10, 10, 100);
  arc.MarkUsed(0, 5, 20, 5, 101);
  x = 15;
  y = 5;
  arc.SkipUsedPieces(x, y);
  // Only reaching this line is checked; where the point ends up is not.
  SUCCEED();
}

TEST_F(UsedSegmentsTest, RecordsGrowToTheirLimit) {
  auto line = MakeLine(0, 0, 100000, 0);
  line->MarkUsed(0, 0, 1, 0, 100);
  // The first mark makes room for 10 records; the eleventh mark grows it to 20.
  EXPECT_EQ(line->GetUsedSegmentList()->GetCapacity(), 10);
  for (int i = 1; i < 10; ++i) line->MarkUsed(i, 0, i + 1, 0, 100);
  EXPECT_EQ(line->GetUsedSegmentList()->GetCapacity(), 10);
  line->MarkUsed(10, 0, 11, 0, 100);
  EXPECT_EQ(line->GetUsedSegmentList()->GetCapacity(), 20);
  for (int i = 11; i < 10240; ++i) ASSERT_EQ(line->MarkUsed(i, 0, i + 1, 0, 100), 1) << i;
  EXPECT_EQ(g_glitchCount, 0);
  // With 10240 records the list is full: the next mark returns 0, raises the glitch checked next,
  // and the count stays put.
  EXPECT_EQ(line->MarkUsed(10240, 0, 10241, 0, 100), 0);
  ExpectGlitch(3120, 9001);
  EXPECT_EQ(line->GetUsedSegmentList()->GetCount(), 10240);
}

TEST_F(UsedSegmentsTest, AnItemWithoutMarksAnswersNeutrally) {
  auto line = MakeLine(0, 0, 100, 0);
  EXPECT_EQ(line->GetUsedCodeAt(1, 0), -1);
  EXPECT_EQ(line->GetUsedCodeOver(1, 0, 2, 0), -1);
  EXPECT_EQ(line->GetUsedState(), -1);
  EXPECT_EQ(line->IsMarkedUsed(), 0);
  line->ClearUsedCode(1);
  line->ClearUsedFrom(100);
  line->RenumberUsed(100, 1);
  int x = 100;
  int y = 0;
  line->SkipUsedPieces(x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(line->GetUsedSegmentList(), nullptr);
  EXPECT_EQ(g_glitchCount, 0);
}

// ---- Path nodes ----

TEST_F(UsedSegmentsTest, PathNodes) {
  CPathNode node;
  EXPECT_EQ(node.GetItem(), nullptr);
  EXPECT_EQ(node.GetParent(), -1);
  EXPECT_EQ(node.GetAlternativeCount(), 0);
  EXPECT_EQ(node.GetUsedFlag(), 0);
  EXPECT_EQ(node.GetTangent().GetState(), kSlopeUnset);
  EXPECT_EQ(node.NextAlternative(), -1);

  // With first alternative 40 and count 3, each NextAlternative raises the current index and
  // returns 40 plus it, 41 then 42. Once the index would reach the count it returns -1, and the
  // index stays at 2.
  node.SetFirstAlternative(40);
  node.SetAlternativeCount(3);
  node.SetCurrentAlternative(0);
  EXPECT_EQ(node.NextAlternative(), 41);
  EXPECT_EQ(node.NextAlternative(), 42);
  EXPECT_EQ(node.NextAlternative(), -1);
  EXPECT_EQ(node.GetCurrentAlternative(), 2);

  node.SetSide(1);
  EXPECT_EQ(node.GetSide(), 1);
  // Only 0 and 1 are accepted; 2 raises a glitch, and the side then reads 0.
  node.SetSide(2);
  EXPECT_EQ(node.GetSide(), 0);
  ExpectGlitch(3150, 1);

  auto line = MakeLine(0, 0, 1, 1);
  CPathNode other;
  other.SetItem(line.get());
  other.SetPoint(5, 6);
  other.SetTravel(2.5);
  other.SetTangent(CSlope(1.0, 1.0));
  other.SetParent(3);
  other.SetUsedFlag(1);
  node.SetUsedFlag(0);
  // After the swap, node holds other's item, point, travel, tangent and parent, and other holds
  // node's alternatives.
  node.Swap(other);
  int x = 0;
  int y = 0;
  node.GetPoint(x, y);
  EXPECT_EQ(node.GetItem(), line.get());
  EXPECT_EQ(x, 5);
  EXPECT_EQ(node.GetTravel(), 2.5);
  EXPECT_EQ(node.GetTangent().GetState(), kSlopeValid);
  EXPECT_EQ(node.GetParent(), 3);
  EXPECT_EQ(other.GetFirstAlternative(), 40);
  EXPECT_EQ(node.GetUsedFlag(), 0);  // used flags stay where they are
  EXPECT_EQ(other.GetUsedFlag(), 1);
}

TEST_F(UsedSegmentsTest, PathNodeArrayDoublesAndKeepsItsNodes) {
  // The first reservation allocates 1000 nodes. Reserving again once all are in use doubles the
  // array to 2000, keeping the filled nodes and giving the new ones parent -1.
  EXPECT_EQ(ReservePathNodes(), 1);
  EXPECT_EQ(g_pathNodeCapacity, 1000);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(ReservePathNodes(), 1);
    // ReservePathNodes only makes room; the caller writes the next node and raises g_pathNodeCount
    // itself.
    g_pathNodes[g_pathNodeCount].SetParent(i);
    ++g_pathNodeCount;
  }
  EXPECT_EQ(g_pathNodeCapacity, 1000);
  EXPECT_EQ(ReservePathNodes(), 1);
  EXPECT_EQ(g_pathNodeCapacity, 2000);
  EXPECT_EQ(g_pathNodes[999].GetParent(), 999);
  EXPECT_EQ(g_pathNodes[1000].GetParent(), -1);
}

TEST_F(UsedSegmentsTest, ReversedDirectionCodes) {
  const int reversed[] = {1, 0, 3, 2, 5, 4, 7, 6};
  // Codes 0 to 7 pair off, each even code with the next odd one; 8 comes back unchanged and raises
  // a glitch.
  for (int code = 0; code < 8; ++code) EXPECT_EQ(ReverseDirectionCode(code), reversed[code]);
  EXPECT_EQ(g_glitchCount, 0);
  EXPECT_EQ(ReverseDirectionCode(8), 8);
  ExpectGlitch(4112, 1);
}

// ---- Turns at junctions ----

TEST_F(UsedSegmentsTest, TurnsAtJunctions) {
  struct Case {
    const char* name;
    int bx1, by1, bx2, by2;  // the curve followed (B)
    int direction;           // B's travel at the junction (0, 0)
    int ax, ay;              // the candidate A runs from the junction to here
    int turn;
  };
  // In every case 1 means A leaves on the left of B's way at the junction, and -1 means it leaves
  // on the right. Going right along the x axis, leaving up to (10, 100) gives 1. Going up a
  // 45-degree slope, the steeper (10, 100) gives 1 and the shallower (100, 10) gives -1.
  const Case cases[] = {
      {"right, then leaving up", -100, 0, 100, 0, kDirectionRight, 10, 100, 1},
      {"right, then leaving down", -100, 0, 100, 0, kDirectionRight, 10, -100, -1},
      {"left, then leaving down", -100, 0, 100, 0, kDirectionLeft, 10, -100, 1},
      {"left, then leaving up", -100, 0, 100, 0, kDirectionLeft, 10, 100, -1},
      {"up, then leaving left", 0, -100, 0, 100, kDirectionUp, -100, 0, 1},
      {"up, then leaving right", 0, -100, 0, 100, kDirectionUp, 100, 0, -1},
      {"down, then leaving left", 0, -100, 0, 100, kDirectionDown, -100, 0, -1},
      {"down, then leaving right", 0, -100, 0, 100, kDirectionDown, 100, 0, 1},
      {"up a slope, leaving steeper", -100, -100, 100, 100, kDirectionUp, 10, 100, 1},
      {"up a slope, leaving shallower", -100, -100, 100, 100, kDirectionUp, 100, 10, -1},
      {"up a slope, leaving back down", -100, -100, 100, 100, kDirectionUp, -10, -100, -1},
      {"up a vertical, leaving down-right", 0, -100, 0, 100, kDirectionUp, 100, -100, -1},
      {"down a vertical, leaving down-right", 0, -100, 0, 100, kDirectionDown, 100, -100, 1},
      {"up a falling slope, leaving steeper", 100, -100, -100, 100, kDirectionUp, -10, 100, -1},
  };
  for (const Case& c : cases) {
    auto b = MakeLine(c.bx1, c.by1, c.bx2, c.by2);
    auto a = MakeLine(0, 0, c.ax, c.ay);
    EXPECT_EQ(a->CompareTurnAt(b.get(), 0, 0, c.direction), c.turn) << c.name;
  }
  EXPECT_EQ(g_glitchCount, 0);

  auto b = MakeLine(0, -100, 0, 100);
  EXPECT_EQ(MakeLine(0, 0, 0, 50)->CompareTurnAt(b.get(), 0, 0, kDirectionRight),
            1);  // both vertical
  EXPECT_EQ(MakeLine(-5, 0, 5, 0)->CompareTurnAt(b.get(), 0, 0, kDirectionUp),
            0);  // passes through
  EXPECT_EQ(MakeLine(1, 1, 50, 9)->CompareTurnAt(b.get(), 0, 0, kDirectionUp), -1);  // within 2
  EXPECT_EQ(g_glitchCount, 0);
  // A line has no turning sense of its own to give a direction: then no answer.
  EXPECT_EQ(MakeLine(0, 0, 50, 9)->CompareTurnAt(b.get(), 0, 0, 8), 0);
  // That one call raises two glitches, the first with code 10312.
  EXPECT_EQ(g_glitchCount, 2);
  EXPECT_EQ(g_firstGlitchCode, 10312);
}

}  // namespace
