// The handles kept for the conversion's bridges answer exactly as the walk over every handle
// of the drawing (CZephDoc::SnapToNearestHandle): the same handle, of equally near ones the
// first in list order, and none from 400 on.
#include "document/handleindex.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "doc_fixture.h"
#include "document/document.h"
#include "document/itemref.h"
#include "document/wholedrawing.h"
#include "support/constants.h"

namespace {

class HandleIndexTest : public DocumentTest {};

// The handles of every item of doc, in list order, numbered as the list orders them; half
// of them at once, the rest one by one, so that several trees and the short list answer.
void FileHandles(const CZephDoc& doc, CHandleIndex& index) {
  std::vector<CHandleIndex::Handle> first;
  std::vector<CHandleIndex::Handle> rest;
  for (int i = 0; i < doc.GetItemCount(); ++i) {
    const CDrawItem* item = doc.GetItem(i);
    for (int h = 0; h < ReachableHandles(*item); ++h) {
      const CHandleIndex::Handle handle{item->GetHandleX(h), item->GetHandleY(h),
                                        static_cast<std::uint64_t>(i) << 16 | h};
      (i < doc.GetItemCount() / 2 ? first : rest).push_back(handle);
    }
  }
  index.AddMany(first);
  for (const CHandleIndex::Handle& h : rest) index.Add(h.x, h.y, h.order);
}

// Asks both for the stretch from (x, y) to (x2, y2).
void ExpectSameAnswer(const CZephDoc& doc, const CHandleIndex& index, int x, int y, int x2,
                      int y2) {
  int wx = x, wy = y;
  const int walked = doc.SnapToNearestHandle(wx, wy, x2, y2);
  int ix = x, iy = y;
  const bool found = index.FindNearest(x, y, x2, y2, kSegmentHandleDistance, ix, iy);
  ASSERT_EQ(found, walked == 1) << x << "," << y << " " << x2 << "," << y2;
  EXPECT_EQ(ix, wx) << x << "," << y << " " << x2 << "," << y2;
  EXPECT_EQ(iy, wy) << x << "," << y << " " << x2 << "," << y2;
}

TEST_F(HandleIndexTest, AnswersAsTheWalkOverEveryHandle) {
  // Lines and circles with their ends and centres on a coarse lattice, so that many handles
  // lie equally near a stretch, some on top of one another; stretches of every length, none.
  for (unsigned seed = 1; seed <= 2; ++seed) {
    SCOPED_TRACE(seed);
    CZephDoc doc;
    std::mt19937 random(seed);
    const auto at = [&random](int steps) {
      return std::uniform_int_distribution<int>(-steps, steps)(random) * 200;
    };
    for (int i = 0; i < 600; ++i) {
      if (i % 5 == 4) {
        DrawItemPtr circle = CreateItem(kItemCircle);
        circle->SetCentre(at(60), at(60));
        circle->SetRadius(200 + 200 * (i % 7));
        Add(doc, std::move(circle));
      } else {
        const int x = at(60);
        const int y = at(60);
        Add(doc, MakeLine(x, y, x + at(5), y + at(5) + 1));
      }
    }
    CHandleIndex index;
    FileHandles(doc, index);
    for (int k = 0; k < 2000; ++k) {
      const int x = at(65) + (k % 3 == 0 ? 100 : 0);
      const int y = at(65);
      const int length = k % 10 == 0 ? 0 : (k % 10 == 1 ? 60 : 3);
      ExpectSameAnswer(doc, index, x, y, x + at(length), y + at(length));
    }
  }
}

TEST_F(HandleIndexTest, LongAndFarStretchesAndTheEdgesOfTheCoordinates) {
  // Items reach the coordinate limits; a stretch moved by a step may reach the int's.
  CZephDoc doc;
  Add(doc, MakeLine(-kLimitX, -kLimitY, kLimitX, kLimitY));
  Add(doc, MakeLine(0, 399, 0, -399));
  Add(doc, MakeLine(kLimitX, -kLimitY, 1000, 1000));
  for (int i = 0; i < 100; ++i) Add(doc, MakeLine(i * 1000, 5000, i * 1000 + 10, 5000));
  CHandleIndex index;
  FileHandles(doc, index);
  const int cases[][4] = {
      {-INT_MAX, 0, INT_MAX, 0},               // across everything, 399 from two handles
      {-INT_MAX, 5399, INT_MAX, 5399},         // along the row of handles, 399 off
      {-INT_MAX, 5400, INT_MAX, 5400},         // 400 off: none
      {kLimitX, kLimitY, kLimitX, kLimitY},    // on a corner handle
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},    // beyond it
      {-INT_MAX, INT_MAX, INT_MAX, -INT_MAX},  // the other diagonal
      {50000, 5000, 50000, 5000},              // a point between handles
      {2000000, 0, 2000000, 0},                // far from all
  };
  for (const auto& c : cases) ExpectSameAnswer(doc, index, c[0], c[1], c[2], c[3]);
}

TEST_F(HandleIndexTest, EmptyIndexFindsNothing) {
  const CHandleIndex index;
  int x = 5, y = 7;
  EXPECT_FALSE(index.FindNearest(0, 0, 100, 100, kSegmentHandleDistance, x, y));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 7);
}

}  // namespace
