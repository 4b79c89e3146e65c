// Corner finding: the ends where exactly two lines meet at an angle, by the table lookup and by
// the lookup over the item list, within the window, and the limits on the drawing's size.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/testdoubles.h"
#include "doc_fixture.h"
#include "document/document.h"
#include "items/viewmapping.h"
#include "platform/desktop.h"
#include "support/constants.h"
#include "support/log.h"
#include "support/uiutil.h"

namespace {

using Corner = std::pair<int, int>;  // line index, end (0 start, 1 end)

// Builds a cubic curve whose control points sit 100 in from each end and 500 above it, so the
// curve bulges away from the straight line through its ends; for MakeCurve(1000, 0, 3000, 0) they
// are (1100, 500) and (2900, 500).
DrawItemPtr MakeCurve(int sx, int sy, int ex, int ey) {
  DrawItemPtr curve = CreateItem(kItemBezier);
  curve->SetStart(sx, sy);
  curve->SetEnd(ex, ey);
  curve->SetControlPoint(0, sx + 100.0, sy + 500.0);
  curve->SetControlPoint(1, ex - 100.0, ey + 500.0);
  return curve;
}

// Sets the group number and hands the same item back, so a grouped item can be written inline
// among the arguments of List.
DrawItemPtr Grouped(DrawItemPtr item, int group) {
  item->SetGroupNumber(group);
  return item;
}

// Marks the item invisible and hands it back, for use inline in List like Grouped.
DrawItemPtr Invisible(DrawItemPtr item) {
  item->SetInvisible();
  return item;
}

// Fixture for corner searches: every drawing is seen through m_mapping, and the test desktop
// records cursor changes so that each search can be checked for putting the cursor back.
class CornersTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // The window shows x and y from -10000 to 10000 at 10 units a pixel.
    m_mapping.originX = -10000;
    m_mapping.originY = 10000;
    m_mapping.scaleX = 10;
    m_mapping.scaleY = 10;
    // Reset so the cursor count and shape start from a known state in every test.
    zeph::TestDesktop().Reset();
  }
  void TearDown() override {
    // The failure switch is static on CZephDoc, so it is turned off here; otherwise a test that
    // stops midway would leave later searches on the list lookup.
    CZephDoc::SetCornerTablesFailForTest(false);
    // Clears any saved cursor so none carries over into the next test.
    g_savedCursor.reset();
    zeph::TestDesktop().Reset();
    DocumentTest::TearDown();
  }

  // Makes a document whose window is 2000 by 2000 pixels; at 10 units a pixel that is 20000 units,
  // the span from -10000 to 10000. Undo is off so adding records nothing, and each item must be
  // taken (AddItem answers 1) for the expected indexes to hold.
  std::unique_ptr<CZephDoc> Drawing(std::vector<DrawItemPtr> items) {
    auto doc = std::make_unique<CZephDoc>();
    doc->SetWindowSize(2000, 2000);
    doc->EnableUndo(0);
    for (DrawItemPtr& item : items) {
      // The raw pointer is read before AddItem, which takes the owning pointer by reference, so
      // the failure message never reads item after the call.
      CDrawItem* raw = item.get();
      EXPECT_EQ(doc->AddItem(item), 1) << "item " << raw->GetType();
    }
    return doc;
  }

  // Copies the document's corner list into (item index, end) pairs in list order, so the results
  // of two searches can be compared with ==.
  static std::vector<Corner> Corners(const CZephDoc& doc) {
    std::vector<Corner> corners;
    for (int i = 0; i < doc.GetCornerCount(); ++i) {
      corners.emplace_back(doc.GetCornerAt(i).GetItem(), doc.GetCornerAt(i).GetPoint());
    }
    return corners;
  }

  // Both lookups on the drawing: the answer and the corners they agree on.
  std::pair<int, std::vector<Corner>> FindBothWays(CZephDoc& doc, const std::string& name) {
    // Tables first, and the corners are copied out before the second search, which rebuilds the
    // document's list; the second argument 1 asks for the interactive search.
    CZephDoc::SetCornerTablesFailForTest(false);
    const int withTables = doc.FindCorners(&m_mapping, 1);
    const std::vector<Corner> tableCorners = Corners(doc);
    // Making the tables fail forces the search over the item list; the switch is reset at once so
    // later searches in the test use the tables again.
    CZephDoc::SetCornerTablesFailForTest(true);
    const int withList = doc.FindCorners(&m_mapping, 1);
    CZephDoc::SetCornerTablesFailForTest(false);
    EXPECT_EQ(withTables, withList) << name;
    EXPECT_EQ(tableCorners, Corners(doc)) << name;
    return {withTables, tableCorners};
  }

  CViewMapping m_mapping;
};

// Pushes each argument in order with a fold expression, forwarding so temporaries are moved in;
// the item at argument position n gets index n in the drawing.
template <typename... T>
std::vector<DrawItemPtr> List(T&&... items) {
  std::vector<DrawItemPtr> list;
  (list.push_back(std::forward<T>(items)), ...);
  return list;
}

TEST_F(CornersTest, CornersOfSmallDrawingsAgreeForBothLookups) {
  struct Case {
    std::string name;
    std::vector<DrawItemPtr> items;
    std::vector<Corner> corners;
  };
  std::vector<Case> cases;
  cases.push_back({"right angle",
                   List(MakeLine(0, 0, 1000, 0), MakeLine(1000, 0, 1000, 1000)),
                   {{0, 1}, {1, 0}}});
  // Each of the four corners joins an end of one line to an end of the next, so all eight ends are
  // corners.
  cases.push_back({"rectangle",
                   List(MakeLine(0, 0, 2000, 0), MakeLine(2000, 0, 2000, 1000),
                        MakeLine(2000, 1000, 0, 1000), MakeLine(0, 1000, 0, 0)),
                   {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}}});
  cases.push_back({"lines meeting end to end, either way round",
                   List(MakeLine(1000, 0, 0, 0), MakeLine(1000, 1000, 1000, 0)),
                   {{0, 0}, {1, 1}}});
  // Three line ends meet at (1000, 0); a corner needs exactly two, so none is found and the answer
  // is -1.
  cases.push_back(
      {"three lines at a point",
       List(MakeLine(0, 0, 1000, 0), MakeLine(1000, 0, 1000, 1000), MakeLine(1000, 0, 2000, -500)),
       {}});
  // An arc end at the corner makes three ends meet there, so the two lines give no corner.
  cases.push_back(
      {"an arc ending at the corner",
       List(MakeLine(0, 0, 1000, 0), MakeLine(1000, 0, 1000, 1000), MakeArc(1000, 0, 3000, 0, kPi)),
       {}});
  // The same with the arc first in the list, so the answer does not hang on where the arc lies.
  cases.push_back(
      {"an arc ending at the corner before the lines",
       List(MakeArc(3000, 0, 1000, 0, kPi), MakeLine(0, 0, 1000, 0), MakeLine(1000, 0, 1000, 1000)),
       {}});
  // A curve's ends, unlike an arc's, are not counted, so the right angle stays a corner.
  cases.push_back(
      {"a curve ending at the corner does not count",
       List(MakeLine(0, 0, 1000, 0), MakeLine(1000, 0, 1000, 1000), MakeCurve(1000, 0, 3000, 0)),
       {{0, 1}, {1, 0}}});
  // The circle passes through (1000, 0) but has no end there; it takes index 1, so the second line
  // is item 2.
  cases.push_back(
      {"a circle through the corner does not count",
       List(MakeLine(0, 0, 1000, 0), MakeCircle(0, 0, 1000), MakeLine(1000, 0, 1000, 1000)),
       {{0, 1}, {2, 0}}});
  // Two lines in a straight run meet at no angle, so their shared end is no corner.
  cases.push_back(
      {"collinear lines", List(MakeLine(0, 0, 1000, 0), MakeLine(1000, 0, 2000, 0)), {}});
  // Both lines rise 7 for every 10 across and share (1000, 700), the second drawn back toward it;
  // still a straight run, so no corner.
  cases.push_back({"collinear slanting lines",
                   List(MakeLine(0, 0, 1000, 700), MakeLine(3000, 2100, 1000, 700)),
                   {}});
  cases.push_back(
      {"lines folding back", List(MakeLine(0, 0, 1000, 0), MakeLine(1000, 0, 500, 0)), {}});
  // Directions either side of the half turn differ by nearly a whole turn.
  cases.push_back({"lines folding back across the half turn",
                   List(MakeLine(200000, 1, 0, 0), MakeLine(0, 0, 200000, 0)),
                   {}});
  // The same fold mirrored to the left of the origin; far ends 200000 out and 1 apart keep the
  // lines within about 5 millionths of a radian of folding back, and still no corner is found.
  cases.push_back({"lines folding back across no turn",
                   List(MakeLine(-200000, 1, 0, 0), MakeLine(0, 0, -200000, 0)),
                   {}});
  // Once one of the two lines is in a group, neither gives a corner.
  cases.push_back({"a grouped line",
                   List(MakeLine(0, 0, 1000, 0), Grouped(MakeLine(1000, 0, 1000, 1000), 5)),
                   {}});
  // Likewise once one of them is invisible.
  cases.push_back({"a hidden line",
                   List(MakeLine(0, 0, 1000, 0), Invisible(MakeLine(1000, 0, 1000, 1000))),
                   {}});
  // Unlike the ungrouped arc above, an arc in a group does not spoil the corner.
  cases.push_back({"a grouped arc at the corner",
                   List(MakeLine(0, 0, 1000, 0), MakeLine(1000, 0, 1000, 1000),
                        Grouped(MakeArc(1000, 0, 3000, 0, kPi), 2)),
                   {{0, 1}, {1, 0}}});
  // The corner at (20000, 0) lies beyond the window's right edge at 10000.
  cases.push_back({"a corner outside the window",
                   List(MakeLine(20000, 0, 30000, 0), MakeLine(20000, 0, 20000, 5000)),
                   {}});
  // Only the corner point has to lie in the window; the far ends at -50000 and -70000 do not
  // matter.
  cases.push_back({"a corner inside, the far ends outside",
                   List(MakeLine(-50000, 0, 0, 0), MakeLine(0, 0, 0, -70000)),
                   {{0, 1}, {1, 0}}});
  cases.push_back({"on the window's right edge (outside) and left edge (inside)",
                   List(MakeLine(10000, 0, 10000, 500), MakeLine(10000, 0, 9000, 0),
                        MakeLine(-10000, 0, -10000, 500), MakeLine(-10000, 0, -9000, 0)),
                   {{2, 0}, {3, 0}}});
  // The answer is 1 when corners are expected and -1 when none are, and both lookups must agree on
  // it and on the list.
  for (Case& c : cases) {
    auto doc = Drawing(std::move(c.items));
    const auto [answer, corners] = FindBothWays(*doc, c.name);
    EXPECT_EQ(answer, c.corners.empty() ? -1 : 1) << c.name;
    EXPECT_EQ(corners, c.corners) << c.name;
  }
}

TEST_F(CornersTest, ARandomDrawingGivesTheSameCornersByBothLookups) {
  // Lines between the points of a coarse lattice meet at shared ends in every way: two, three
  // or more at a point, straight on, folded back, with arcs among them.
  std::vector<DrawItemPtr> items;
  // A fixed seed makes the same drawing on every run; the step is the classic linear congruential
  // one, and the shift by 16 drops its weakest low bits.
  unsigned seed = 12345;
  const auto next = [&seed](int n) {
    seed = seed * 1103515245U + 12345U;
    return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
  };
  for (int i = 0; i < 90; ++i) {
    // Seven values from -9000 to 9000 in steps of 3000, all inside the window, so ends coincide
    // often.
    const int x1 = (next(7) - 3) * 3000;
    const int y1 = (next(7) - 3) * 3000;
    const int x2 = (next(7) - 3) * 3000;
    const int y2 = (next(7) - 3) * 3000;
    // A draw whose two ends coincide gives no item and is skipped.
    if (x1 == x2 && y1 == y2) continue;
    // About one item in eight is an arc, with an angle of 1.0, so arc ends are there to spoil
    // corners.
    if (next(8) == 0) {
      items.push_back(MakeArc(x1, y1, x2, y2, 1.0));
    } else {
      items.push_back(MakeLine(x1, y1, x2, y2));
    }
  }
  auto doc = Drawing(std::move(items));
  const auto [answer, corners] = FindBothWays(*doc, "random");
  EXPECT_EQ(answer, corners.empty() ? -1 : 1);
  // Every corner is a line end where exactly one other line ends and no arc does.
  for (const auto& [index, end] : corners) {
    // Checks each reported corner against the item list directly, without either lookup.
    const CDrawItem* line = doc->GetItem(index);
    ASSERT_EQ(line->GetType(), kItemLine);
    const int px = line->GetHandleX(end);
    const int py = line->GetHandleY(end);
    int lines = 0;
    int arcs = 0;
    for (int k = 0; k < doc->GetItemCount(); ++k) {
      const CDrawItem* other = doc->GetItem(k);
      // The line itself is skipped, and the break below counts each other item at most once.
      if (k == index) continue;
      for (int h = 0; h < 2; ++h) {
        if (other->GetHandleX(h) != px || other->GetHandleY(h) != py) continue;
        (other->GetType() == kItemArc ? arcs : lines) += 1;
        break;
      }
    }
    EXPECT_EQ(lines, 1) << index << "/" << end;
    EXPECT_EQ(arcs, 0) << index << "/" << end;
  }
}

TEST_F(CornersTest, TheSizeOfTheDrawingLimitsEachSearch) {
  // Lines with both ends outside the window are counted but give no corner; one right angle
  // inside gives two corners whenever a search is made.
  const auto drawing = [this](int lines, int others) {
    std::vector<DrawItemPtr> items;
    items.push_back(MakeLine(0, 0, 1000, 0));
    items.push_back(MakeLine(1000, 0, 1000, 1000));
    for (int i = 2; i < lines; ++i) items.push_back(MakeLine(50000, i * 10, 60000, i * 10));
    for (int i = 0; i < others; ++i) items.push_back(MakeCircle(50000, i * 10, 100));
    return Drawing(std::move(items));
  };
  struct Case {
    int lines;
    int others;
    int quick;
    int interactive;
  };
  // The quick search (argument 0) answers 1 for 100 lines with 400 other items, and 0, searching
  // nothing, once there is one line or one other item more; the interactive search (argument 1)
  // still searches 8000 lines but answers -2 at 8001.
  for (const Case& c : {Case{100, 0, 1, 1}, Case{101, 0, 0, 1}, Case{100, 400, 1, 1},
                        Case{100, 401, 0, 1}, Case{8000, 0, 0, 1}, Case{8001, 0, 0, -2}}) {
    auto doc = drawing(c.lines, c.others);
    EXPECT_EQ(doc->FindCorners(&m_mapping, 0), c.quick) << c.lines << " + " << c.others;
    // Whenever no search is made, the corner list is left empty.
    EXPECT_EQ(doc->GetCornerCount(), c.quick == 1 ? 2 : 0) << c.lines << " + " << c.others;
    EXPECT_EQ(doc->FindCorners(&m_mapping, 1), c.interactive) << c.lines << " + " << c.others;
    EXPECT_EQ(doc->GetCornerCount(), c.interactive == 1 ? 2 : 0) << c.lines << " + " << c.others;
  }
  // Arcs count towards the limit as well.
  std::vector<DrawItemPtr> items;
  items.push_back(MakeLine(0, 0, 1000, 0));
  items.push_back(MakeLine(1000, 0, 1000, 1000));
  // 2 lines and 99 arcs make 101, one over the quick search's 100 lines, so it answers 0 while the
  // interactive one finds the corner.
  for (int i = 0; i < 99; ++i) items.push_back(MakeArc(50000, i * 10, 60000, i * 10, 1.0));
  auto doc = Drawing(std::move(items));
  EXPECT_EQ(doc->FindCorners(&m_mapping, 0), 0);
  EXPECT_EQ(doc->FindCorners(&m_mapping, 1), 1);
}

TEST_F(CornersTest, FewerThanTwoItemsOrLinesFindNothingAndEmptyTheList) {
  auto doc = Drawing(List(MakeLine(0, 0, 1000, 0), MakeLine(1000, 0, 1000, 1000)));
  ASSERT_EQ(doc->FindCorners(&m_mapping, 0), 1);
  ASSERT_EQ(doc->GetCornerCount(), 2);
  doc->RemoveItemAt(1);
  EXPECT_EQ(doc->FindCorners(&m_mapping, 1), -1);
  EXPECT_EQ(doc->GetCornerCount(), 0);
  // A line and a circle: two items but only one line, so no corner by either lookup.
  auto texts = Drawing(List(MakeLine(0, 0, 1000, 0), MakeCircle(1000, 0, 10)));
  EXPECT_EQ(texts->FindCorners(&m_mapping, 1), -1);
  CZephDoc::SetCornerTablesFailForTest(true);
  EXPECT_EQ(texts->FindCorners(&m_mapping, 1), -1);
  // Each interactive search ends with the program's own cursor showing.
  EXPECT_EQ(zeph::TestDesktop().cursor(), zeph::CursorShape::kOwn);
}

TEST_F(CornersTest, EveryWayOutOfAnInteractiveSearchPutsTheCursorBack) {
  const auto rightAngle = [] {
    return List(MakeLine(0, 0, 1000, 0), MakeLine(1000, 0, 1000, 1000));
  };
  std::vector<std::unique_ptr<CZephDoc>> docs;
  // Three ways out of the search, corners found (1), one line only (-1) and too many lines (-2),
  // each tried with the tables and with the list lookup.
  docs.push_back(Drawing(rightAngle()));                                        // found
  docs.push_back(Drawing(List(MakeLine(0, 0, 1000, 0), MakeCircle(0, 0, 5))));  // one line
  std::vector<DrawItemPtr> many;
  for (int i = 0; i < 8001; ++i) many.push_back(MakeLine(50000, i, 60000, i));
  docs.push_back(Drawing(std::move(many)));  // too many
  const std::vector<int> answers = {1, -1, -2};
  for (std::size_t i = 0; i < docs.size(); ++i) {
    for (bool tables : {true, false}) {
      CZephDoc::SetCornerTablesFailForTest(!tables);
      const int changes = zeph::TestDesktop().cursorChanges();
      EXPECT_EQ(docs[i]->FindCorners(&m_mapping, 1), answers[i]) << i;
      // Exactly two cursor changes per interactive search, ending on the program's own cursor with
      // nothing left saved.
      EXPECT_EQ(zeph::TestDesktop().cursorChanges(), changes + 2) << i;
      EXPECT_EQ(zeph::TestDesktop().cursor(), zeph::CursorShape::kOwn) << i;
      EXPECT_FALSE(g_savedCursor.has_value()) << i;
    }
  }
  // The quick search leaves the cursor alone.
  const int changes = zeph::TestDesktop().cursorChanges();
  EXPECT_EQ(docs[0]->FindCorners(&m_mapping, 0), 1);
  // The quick search on 8001 lines gives up with 0 and, like the one that finds corners, makes no
  // cursor change.
  EXPECT_EQ(docs[2]->FindCorners(&m_mapping, 0), 0);
  EXPECT_EQ(zeph::TestDesktop().cursorChanges(), changes);
  // A wait cursor the caller shows stays up.
  ShowWaitCursor();
  EXPECT_EQ(docs[0]->FindCorners(&m_mapping, 1), 1);
  EXPECT_EQ(zeph::TestDesktop().cursor(), zeph::CursorShape::kWait);
  HideWaitCursor();
  EXPECT_EQ(zeph::TestDesktop().cursor(), zeph::CursorShape::kOwn);
}

TEST_F(CornersTest, AFullCornerListDropsTheRest) {
  // 2100 right angles in the window give 4200 corners; the list holds 4096.
  std::vector<DrawItemPtr> items;
  // Pairs laid out 60 to a row, 300 apart, in 35 rows 500 apart: x from -9000 to 8900 and y from
  // -9000 to 8300, all inside the window.
  for (int i = 0; i < 2100; ++i) {
    const int x = -9000 + (i % 60) * 300;
    const int y = -9000 + (i / 60) * 500;
    // The first line's end meets the second's start, so pair i gives corners (2i, 1) and (2i + 1,
    // 0).
    items.push_back(MakeLine(x, y, x + 200, y));
    items.push_back(MakeLine(x + 200, y, x + 200, y + 300));
  }
  auto doc = Drawing(std::move(items));
  EXPECT_EQ(doc->FindCorners(&m_mapping, 1), 1);
  EXPECT_EQ(doc->GetCornerCount(), kCornerListLimit);
  // The list stops growing at the limit instead of making room for all 4200.
  EXPECT_EQ(doc->GetCornerCapacity(), kCornerListLimit);
  // In list order, the start of a line before its end.
  for (int i = 0; i < kCornerListLimit; ++i) {
    // Corner i belongs to item i: even items give their end (1), odd ones their start (0), up to
    // item 4095.
    EXPECT_EQ(doc->GetCornerAt(i).GetItem(), i) << i;
    EXPECT_EQ(doc->GetCornerAt(i).GetPoint(), 1 - i % 2) << i;
  }
}

}  // namespace
