// Fills of drawings whose outlines touch, run nearly parallel, pass a unit or two from one
// another or meet where a scan row runs through a corner: each click's fill must be the region
// the outlines enclose, as the flood reference (common/floodreference.h) finds it, hold the
// click, and come out the same from the plain search and the shortcuts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "common/filldifferential.h"
#include "common/floodmixes.h"
#include "common/floodreference.h"
#include "document/doc_fixture.h"
#include "document/document.h"
#include "document/fillsearch.h"
#include "drawings.h"
#include "items/boundaryloop.h"
#include "items/drawitem.h"
#include "support/log.h"

namespace {

// One item, as the fill differential makes it (filldiff::Shape gives each kind's numbers).
using Item = filldiff::Shape;
using Kind = filldiff::Shape::Kind;

Item L(int x1, int y1, int x2, int y2) {
  return {Kind::kLine, {1.0 * x1, 1.0 * y1, 1.0 * x2, 1.0 * y2}};
}
Item C(int cx, int cy, int r) { return {Kind::kCircle, {1.0 * cx, 1.0 * cy, 1.0 * r}}; }
Item A(int sx, int sy, int ex, int ey, double angle) {
  return {Kind::kArc, {1.0 * sx, 1.0 * sy, 1.0 * ex, 1.0 * ey, angle}};
}
Item E(int cx, int cy, int a, int b, double turn) {
  return {Kind::kEllipse, {1.0 * cx, 1.0 * cy, 1.0 * a, 1.0 * b, turn}};
}
Item EA(int cx, int cy, int a, int b, double turn, double from, double to) {
  return {Kind::kEllipseArc, {1.0 * cx, 1.0 * cy, 1.0 * a, 1.0 * b, turn, from, to}};
}

Item B(int sx, int sy, double c1x, double c1y, double c2x, double c2y, int ex, int ey) {
  return {Kind::kCurve, {1.0 * sx, 1.0 * sy, c1x, c1y, c2x, c2y, 1.0 * ex, 1.0 * ey}};
}

std::vector<Item> Rect(int x0, int y0, int x1, int y1) {
  return {L(x0, y0, x1, y0), L(x1, y0, x1, y1), L(x1, y1, x0, y1), L(x0, y1, x0, y0)};
}

std::vector<Item> Join(std::initializer_list<std::vector<Item>> parts) {
  std::vector<Item> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

void Build(CZephDoc& doc, const std::vector<Item>& items) {
  for (const Item& s : items) {
    DrawItemPtr item = filldiff::MakeItem(s);
    ASSERT_EQ(doc.AddItem(item), 1);
  }
}

struct Click {
  int x;
  int y;
};

struct RegionCase {
  const char* name;
  std::vector<Item> items;
  std::vector<Click> clicks;
};

class FillRegionTest : public DocumentTest {
 protected:
  void TearDown() override {
    SetPlainFillSearchForTest(false);
    SetLazyContinuationsForTest(true);
    DocumentTest::TearDown();
  }

  // The fill at the click, from a new document each time so that no earlier search helps.
  // Checks it against the reference; the outer loop's edges as text, to compare searches.
  std::string FillAndJudge(const RegionCase& c, Click click) {
    CZephDoc doc;
    Build(doc, c.items);
    presenter.Clear();
    const int glitches = g_glitchCount;
    DrawItemPtr fill = doc.FillAreaAtPoint(click.x, click.y);
    const std::string where = std::string(c.name) + " at (" + std::to_string(click.x) + ", " +
                              std::to_string(click.y) + ")";
    EXPECT_EQ(g_glitchCount, glitches) << where << ": a glitch was reported";
    if (!fill) {
      ADD_FAILURE() << where << ": no fill, "
                    << (presenter.shown().empty() ? std::string("no message")
                                                  : presenter.shown()[0].text.toStdString());
      return {};
    }
    EXPECT_TRUE(fill->GetBoundary()->ContainsPoint(click.x, click.y, 0)) << where << ": outer";
    EXPECT_FALSE(fill->IsInHole(click.x, click.y)) << where << ": in a hole";
    floodref::CFloodReference reference(doc);
    std::mt19937 random(7);
    const floodref::Verdict v = reference.Judge(click.x, click.y, fill.get(), random, 400);
    EXPECT_EQ(v.kind, floodref::Verdict::kAgree) << where << ": " << v.why;
    std::string text;
    const auto add = [&](const CBoundaryLoop* loop) {
      for (int k = 0; k < loop->GetCount(); ++k) {
        const CFloodEdge* e = loop->GetEdge(k);
        text += std::to_string(e->GetKind()) + ":" + std::to_string(e->GetStartX()) + "," +
                std::to_string(e->GetStartY()) + " ";
      }
      text += "| ";
    };
    add(fill->GetBoundary());
    for (int h = 0; h < fill->GetHoleCount(); ++h) add(fill->GetHole(h));
    return text;
  }

  void Check(const std::vector<RegionCase>& cases) {
    for (const RegionCase& c : cases) {
      for (const Click& click : c.clicks) {
        SetPlainFillSearchForTest(false);
        SetLazyContinuationsForTest(true);
        const std::string shortcut = FillAndJudge(c, click);
        SetPlainFillSearchForTest(true);
        SetLazyContinuationsForTest(false);
        const std::string plain = FillAndJudge(c, click);
        EXPECT_EQ(shortcut, plain) << c.name << " at (" << click.x << ", " << click.y << ")";
      }
    }
  }
};

// Items that touch: a circle resting on a line, shapes inscribed in others, circles touching
// each other or touching from inside.
TEST_F(FillRegionTest, WhereOutlinesTouch) {
  std::vector<RegionCase> cases = {
      {"circle resting on the line that halves a rectangle",
       Join({Rect(19139, 29443, 71443, 81747),
             {L(19139, 55595, 71443, 55595), C(45291, 68671, 13076)}}),
       {{41454, 50146}, {45291, 68671}, {22000, 78000}}},
      {"ellipse inscribed in a rectangle",
       Join({Rect(145566, 41449, 188288, 99915), {E(166927, 70682, 29233, 21361, M_PI / 2)}}),
       {{176129, 99084}, {146500, 42500}, {166927, 70682}}},
      {"circle inscribed in a square",
       Join({Rect(0, 0, 100000, 100000), {C(50000, 50000, 50000)}}),
       {{2000, 2000}, {98000, 98000}, {50000, 50000}}},
      {"two circles touching each other and a rectangle's top and bottom",
       Join({Rect(46441, 103603, 166057, 163411),
             {C(76345, 133507, 29904), C(136153, 133507, 29904)}}),
       {{140874, 133151}, {106249, 110000}, {106249, 160000}, {48000, 105000}}},
      {"square with a circle touching its right side from inside",
       Join({Rect(0, 0, 100000, 100000), {C(80000, 50000, 20000)}}),
       {{20000, 50000}, {80000, 50000}}},
      {"small circle touching a big one from inside, both crossed by a rectangle's side",
       Join({{C(72387, 70369, 10828), C(72387, 64415, 4874)}, Rect(74946, 34699, 85283, 76084)}),
       {{72941, 78324}, {72387, 64415}}},
      {"ellipse inscribed in a rectangle, whose side a second rectangle's crosses a unit from it",
       Join({Rect(71237, 25214, 102813, 50094), {E(87025, 37654, 12440, 15788, M_PI / 2)},
             {C(60645, 57471, 28738)}, Rect(54990, 37521, 90618, 60693)}),
       {{71849, 52017}, {61287, 42835}}},
  };
  // A circle of 40 mm and one of 20 mm inside it touching it at its left, top, right, bottom:
  // the small circle, and the crescent.
  const int dx[] = {-20000, 0, 20000, 0};
  const int dy[] = {0, 20000, 0, -20000};
  const char* names[] = {"small circle touching at the left", "at the top", "at the right",
                         "at the bottom"};
  for (int k = 0; k < 4; ++k) {
    cases.push_back({names[k],
                     {C(100000, 100000, 40000), C(100000 + dx[k], 100000 + dy[k], 20000)},
                     {{100000 + dx[k], 100000 + dy[k] + 1000},
                      {100000 - dx[k] + 1000, 100000 - dy[k] + 1000}}});
  }
  Check(cases);
}

// Outlines that pass a unit or so from one another, or cross where others cross.
TEST_F(FillRegionTest, WhereOutlinesRunNearlyTogether) {
  Check({
      {"box whose top rises a unit over its length, across a rectangle's side",
       Join({Rect(211340, 39232, 287718, 115609),
             {L(203046, 56678, 270055, 56679), L(270055, 51678, 270055, 90336),
              L(203046, 51678, 203046, 90336), L(203046, 90336, 270055, 90336)}}),
       {{213173, 58533}, {240000, 100000}, {205000, 70000}}},
      {"three lines within 20 units of one point",
       {L(67021, 13936, 174354, 116672), L(98391, 91704, 165721, 91704),
        L(165721, 125950, 98391, 125950), L(192229, 64442, 80189, 82535),
        L(132491, 67194, 98735, 176303), L(132342, 34877, 149485, 150304), C(81743, 77430, 38645)},
       {{125581, 80551}}},
      {"two turned ellipses and lines meeting at their crossings",
       {E(110757, 150602, 33282, 32186, 2.337491923477216),
        E(109728, 135288, 38170, 33591, 1.9867648114620897), L(108567, 83412, 108567, 133221),
        L(108567, 133221, 54532, 133221), L(77077, 117213, 141143, 117213),
        L(141143, 117213, 141143, 187063), L(19924, 40023, 113982, 138916)},
       {{122947, 134280}}},
  });
}

// Two parallel lines two units apart across the walk: they are one junction to the walk, and
// the nearer one bounds the region whichever of them was drawn first and whichever search runs.
TEST_F(FillRegionTest, OfTwoParallelLinesTwoUnitsApartTheNearerBounds) {
  for (const bool nearerFirst : {true, false}) {
    const Item nearer = L(4998, -2000, 4998, 12000);
    const Item farther = L(5000, -2000, 5000, 12000);
    std::vector<Item> items = {L(0, 0, 10000, 0), L(10000, 10000, 0, 10000), L(0, 10000, 0, 0)};
    items.push_back(nearerFirst ? nearer : farther);
    items.push_back(nearerFirst ? farther : nearer);
    for (const bool plain : {false, true}) {
      SetPlainFillSearchForTest(plain);
      SetLazyContinuationsForTest(!plain);
      CZephDoc doc;
      Build(doc, items);
      DrawItemPtr fill = doc.FillAreaAtPoint(2000, 5000);
      ASSERT_TRUE(fill);
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      ASSERT_EQ(fill->GetBoundary()->GetBoundingBox(x0, y0, x1, y1), 1);
      EXPECT_EQ(x1, 4998) << (nearerFirst ? "nearer drawn first" : "farther drawn first")
                          << (plain ? ", plain search" : ", shortcuts");
    }
  }
}

// Three items meeting at one point, two of them leaving it the same way: the one that bends
// towards the region bounds it.
TEST_F(FillRegionTest, WhereThreeItemsMeetAtOnePoint) {
  Check({
      {"elliptic arc resting on a line's end where a wall crosses both",
       Join({Rect(192000, 117000, 210000, 129000),
             {L(204000, 129000, 204000, 108000), L(219000, 120000, 204000, 120000),
              EA(204000, 123000, 12000, 3000, 0.0, M_PI, 2 * M_PI)}}),
       {{204350, 123581}, {205116, 118059}, {209000, 119000}}},
  });
}

// Three lines through nearly one point in a rectangle, each crossing the others a few units
// apart: two of the crossings on one line lie within a junction of each other, the third does
// not. Each region round the point is filled as itself, not joined through the small triangle
// the lines make to the region beyond it.
TEST_F(FillRegionTest, ThreeLinesCrossingAFewUnitsApart) {
  Check({
      {"three lines within four units of one point in a rectangle",
       Join({Rect(57286, 10577, 111295, 54379),
             {L(254049, -64752, -85437, 129726), L(187113, -133927, -18531, 198913),
              L(-28780, -127140, 197350, 192136)}}),
       {{103986, 45397}, {84287, 15000}, {94894, 21894}}},
  });
}

// An arc whose small gap lies inside a circle: the region in the circle runs into the arc's
// disc through the gap.
TEST_F(FillRegionTest, AnArcsGapOpensItsDisc) {
  Check({
      {"arc with its gap inside a circle",
       {C(62918, 102018, 59849), C(57256, 161017, 7241),
        A(110619, 87532, 112667, 89106, 5.9835844672292016), L(85993, 60282, 116207, 83319)},
       {{34783, 106135}, {62918, 102018}}},
  });
}

// A triangle of two lines and an arc that hangs on the region's outline at one crossing: the
// walk comes back to that crossing round the triangle, from the far side, before it has gone
// round the region.
TEST_F(FillRegionTest, AnIslandHangingOnTheOutlineAtOneCrossing) {
  Check({
      {"triangle on a diagonal among arcs with gaps",
       Join({{A(27803, 55043, 29196, 49183, 5.6923463370255591), L(21890, 50542, 36986, 54129),
              A(34138, 48738, 33043, 40814, 5.8029637047363316), L(22405, 46321, 47398, 42867),
              A(70550, 52349, 78493, 59011, 5.7431704243372907),
              A(8065, 59271, 6974, 63702, 5.9249873131586739), C(72289, 26666, 20531),
              L(21154, 54560, 479, 56493)},
             Rect(74039, 22944, 101042, 79088),
             Rect(20585, 1114, 46035, 14667),
             Rect(52441, 38075, 94878, 85104),
             {L(23853, 50189, 63841, 88992), A(58733, 53491, 30660, 70542, 2.3441972499195911),
              C(63109, 31547, 21811)}}),
       {{50154, 60669}, {29600, 53800}, {40000, 50000}}},
  });
}

// A scan row through a loop's corner where an arc meets a line, and the rows beside it.
TEST_F(FillRegionTest, ARowThroughACornerOfAnArcAndALine) {
  const RegionCase c = {"arc cutting a rectangle's corner",
                        Join({Rect(224238, 29243, 292929, 92225),
                              {A(196653, 109772, 245779, 123507, 3.1197166067547748)}}),
                        {{270379, 91589}, {270379, 91590}, {270379, 91591}}};
  Check({c});
  // Each row near the corner is counted alike by the loop and by the search's index.
  CZephDoc doc;
  Build(doc, c.items);
  DrawItemPtr fill = doc.FillAreaAtPoint(270379, 91591);
  ASSERT_TRUE(fill);
  const CBoundaryLoop* loop = fill->GetBoundary();
  const CLoopScanIndex index(*loop);
  for (int y = 91570; y <= 91610; ++y) {
    for (const int x : {224237, 224239, 225000, 292928, 292930}) {
      // Above the corner's row the arc runs right of the rectangle's side.
      if (x == 224239 && y > 91590) continue;
      const bool inside = x > 224238 && x < 292929;
      EXPECT_EQ(loop->ContainsPoint(x, y, 0), inside) << x << ", " << y;
      EXPECT_EQ(index.ContainsPoint(x, y, 0), inside) << x << ", " << y;
    }
  }
}

// Arcs with small gaps round a click whose region's outline takes a piece of a circle through
// the circle's rightmost point. The hole search meets that circle where the piece runs, and the
// piece, used by the outline, must stop it there: walked over, it closes a hole round the
// circle that holds the click, and the search finds no fill at all.
TEST_F(FillRegionTest, APieceOfTheOutlineRoundACirclesRightmostPointStaysUsed) {
  for (const bool plain : {false, true}) {
    SetPlainFillSearchForTest(plain);
    SetLazyContinuationsForTest(!plain);
    std::unique_ptr<CZephDoc> doc = floodref::MakeMixDrawing(floodref::Mix::kArcGaps, 5137, true);
    presenter.Clear();
    DrawItemPtr fill = doc->FillAreaAtPoint(89086, 45698);
    const char* search = plain ? "plain search" : "shortcuts";
    ASSERT_TRUE(fill) << search << ": "
                      << (presenter.shown().empty() ? std::string("no message")
                                                    : presenter.shown()[0].text.toStdString());
    EXPECT_FALSE(fill->IsInHole(89086, 45698)) << search;
    floodref::CFloodReference reference(*doc);
    std::mt19937 random(7);
    const floodref::Verdict v = reference.Judge(89086, 45698, fill.get(), random, 400);
    EXPECT_EQ(v.kind, floodref::Verdict::kAgree) << search << ": " << v.why;
  }
}

// Arcs with small gaps round a click in an open region: backing up and on again, the walk comes
// round one island hanging on its outline thousands of times. The island is one hole, kept
// once: kept each time, the copies of the loop filled the memory and the search took seconds
// looking through them.
TEST_F(FillRegionTest, AnIslandTheWalkComesRoundAgainIsKeptOnce) {
  std::unique_ptr<CZephDoc> doc =
      floodref::MakeMixDrawing(floodref::Mix::kArcGaps, 1140785407, true);
  ResetTraceState();
  presenter.Clear();
  DrawItemPtr fill = doc->FillAreaAtPoint(57876, 28036);
  EXPECT_LE(GetMostIslandsKeptForTest(), 8u);
  floodref::CFloodReference reference(*doc);
  std::mt19937 random(7);
  const floodref::Verdict v = reference.Judge(57876, 28036, fill.get(), random, 400);
  EXPECT_EQ(v.kind, floodref::Verdict::kAgree) << v.why;
}

// Three long lines nearly through one point, their crossings with each other a few units apart:
// the walk along the third meets the two as at one point and turns up the one bounding the region.
TEST_F(FillRegionTest, CrossingsAFewUnitsApartAmongNearlyCoincidentLines) {
  for (const bool plain : {false, true}) {
    SetPlainFillSearchForTest(plain);
    SetLazyContinuationsForTest(!plain);
    std::unique_ptr<CZephDoc> doc =
        floodref::MakeMixDrawing(floodref::Mix::kNearlyCoincident, 6087, true);
    presenter.Clear();
    DrawItemPtr fill = doc->FillAreaAtPoint(12216, 49569);
    const char* search = plain ? "plain search" : "shortcuts";
    ASSERT_TRUE(fill) << search;
    floodref::CFloodReference reference(*doc);
    std::mt19937 random(7);
    const floodref::Verdict v = reference.Judge(12216, 49569, fill.get(), random, 400);
    EXPECT_EQ(v.kind, floodref::Verdict::kAgree) << search << ": " << v.why;
  }
}

// A school sheet of 2,500 items whose click, a unit above a line among arcs, makes the search
// close a fill one of whose holes holds the click. That is no fill of the click's region, and
// the search says so at once: it used to reject such fills and go on from the starts further
// out, for nearly 3,000 traces.
TEST_F(FillRegionTest, AFillOneOfWhoseHolesHoldsTheClickEndsTheSearch) {
  CZephDoc doc(DocumentRole::kAuxiliary);
  benchdrawings::SchoolDrawing(doc, 2500, 1);
  presenter.Clear();
  std::int64_t before = 0;
  std::int64_t after = 0;
  std::int64_t atBound = 0;
  GetTraceCountsForTest(before, atBound);
  DrawItemPtr fill = doc.FillAreaAtPoint(98488, 129650);
  GetTraceCountsForTest(after, atBound);
  EXPECT_LT(after - before, 100);
  if (fill) {
    EXPECT_TRUE(fill->GetBoundary()->ContainsPoint(98488, 129650, 0));
    EXPECT_FALSE(fill->IsInHole(98488, 129650));
  } else {
    ASSERT_EQ(presenter.shown().size(), 1U);
    EXPECT_TRUE(presenter.shown()[0].text.contains(QStringLiteral("cannot find a")));
  }
}

// Curves crossing one another and two circles within a few hundred units: the walk must take
// the nearest of the junctions ahead along a curve.
TEST_F(FillRegionTest, JunctionsCloseTogetherAlongACurve) {
  Check({
      {"curves and circles meeting within 700 units",
       {B(61486, 49878, 111745.88391894131, 10149.945145130241, 113075.22954949683,
          88048.448588696032, 8182, 73454),
        B(36286, 35604, 13999.786821613614, 78573.767088602021, 37367.307910908203,
          56224.676036966499, 18209, 86354),
        B(106846, 61370, 82551.939077238887, 50561.82499463531, 2036.1008247453528,
          31395.617316604134, 11655, 1864),
        B(56310, 66060, 77725.560557098332, 87767.30218413347, 53023.467383217343,
          70084.423902595983, 14142, 66168),
        B(111040, 4567, 63872.562359742282, 33950.7926922923, 117171.01160905938,
          39496.161534347564, 7344, 25749),
        C(74917, 44602, 18732), A(68023, 4738, 79495, 23380, 2.3392687850843847),
        C(100164, 52522, 9843), L(116783, 15287, 35391, 44636), L(118142, 31886, 104359, 77627),
        L(17550, 3161, 53635, 76765)},
       {{54014, 63921}}},
  });
}

// An island hanging on the region's outline at a junction the walk comes back to after its
// loop's first: a lens between two curves, a loop of a curve and a circle, a lens of an arc
// and a line. Each is a hole of the region, the region all round it.
TEST_F(FillRegionTest, AnIslandHangingOnTheOutlineAtALaterJunction) {
  Check({
      {"lens of two curves in a circle",
       Join({{B(70945, 78477, 115636.51435117968, 56632.500031718264, 111658.86000238928,
                33880.496027021924, 117047, 25048),
              B(100929, 37322, 68772.271236660905, 65265.655793103309, 95826.355564030935,
                56618.277446901498, 86392, 67634),
              B(67177, 85248, 107089.06321544714, 71369.452775379294, 35946.615604562001,
                26985.936392976848, 69161, 12996),
              B(9921, 24924, 69041.451853186649, 18272.217814362484, 82934.437993136627,
                74833.875057646568, 58640, 24886),
              C(34997, 48937, 18468), C(56106, 34334, 26928)},
             Rect(71784, 5399, 92533, 39037),
             {L(27957, 29022, 26757, 75983)}}),
       {{55686, 14425}}},
      {"curves through a circle",
       {B(14303, 3623, 82669.506851780199, 65545.205630860786, 113448.78423611561,
          69511.829935394111, 50429, 31047),
        B(35555, 82050, 90973.951952406962, 42209.084878595895, 54162.788812229919,
          62319.799864752546, 37844, 18148),
        B(76439, 48624, 41733.480301406351, 15131.882710119207, 6423.9645396179312,
          58595.769069750408, 41866, 87200),
        A(35693, 6817, 24867, 49115, 2.6237324368145467),
        A(71697, 26325, 84505, 24429, 2.1039085922649479), C(56608, 54600, 29345),
        L(8228, 3602, 13617, 45306)},
       {{47254, 77146}}},
      {"arcs and lines in a circle",
       {A(71932, 53162, 71863, 53959, 6.1702184029307743),
        A(102733, 36012, 95980, 36318, 5.9302010819816431), L(99954, 49327, 98644, 20482),
        A(37984, 19993, 30870, 23766, 5.8001596369324844), L(39718, 31857, 27888, 9550),
        C(32340, 51254, 29991), L(13751, 30219, 104697, 63384)},
       {{19470, 48505}}},
  });
}

// Arcs whose gaps leave the region open: a walk that comes back along the first arc's circle
// on another arc closes no loop there, so no fill, and no glitch.
TEST_F(FillRegionTest, ARegionOpenThroughArcGapsIsNotFilled) {
  const std::vector<Item> items = {
      A(35627, 35093, 37036, 29932, 5.9885976398705312), L(24214, 29203, 50586, 36405),
      A(13499, 25990, 14522, 26024, 6.1969893037849024), L(14283, 17711, 13698, 35511),
      A(13170, 36735, 12794, 39770, 5.9434818174888964), L(19136, 39013, 5671, 37347),
      A(83830, 63401, 81584, 63442, 5.8358122517881119), C(55675, 68709, 3067),
      C(88512, 48431, 21424)};
  for (const bool plain : {false, true}) {
    SetPlainFillSearchForTest(plain);
    SetLazyContinuationsForTest(!plain);
    CZephDoc doc;
    Build(doc, items);
    floodref::CFloodReference reference(doc);
    std::mt19937 random(7);
    presenter.Clear();
    const int glitches = g_glitchCount;
    DrawItemPtr fill = doc.FillAreaAtPoint(19990, 33518);
    EXPECT_EQ(g_glitchCount, glitches) << "plain " << plain;
    EXPECT_FALSE(fill) << "plain " << plain;
    const floodref::Verdict v = reference.Judge(19990, 33518, fill.get(), random, 400);
    EXPECT_EQ(v.kind, floodref::Verdict::kAgree) << "plain " << plain << ": " << v.why;
  }
}

// Sides drawn twice a unit or two apart, joined where their ends meet, and lines leaving one
// point at a hair's angle: the walk may close round the sliver between the two first. That
// loop holds no click and is no hole, and it must not take away the pieces the region's own
// outline runs along.
TEST_F(FillRegionTest, SidesDrawnTwiceAUnitOrTwoApart) {
  std::vector<RegionCase> cases;
  // A rectangle whose left side is two overlapping pieces 0, 1 and 2 units apart.
  for (const int apart : {0, 1, 2}) {
    cases.push_back({"rectangle whose left side is two overlapping pieces",
                     {L(231503, 39502, 276094, 39502), L(276094, 39502, 276094, 87270),
                      L(276094, 87270, 231503, 87270), L(231503, 87270, 231503, 58609),
                      L(231503 + apart, 68163, 231503 + apart, 39502)},
                     {{237432, 60503}, {275000, 86000}}});
  }
  cases.push_back({"box whose bottom is drawn twice from one corner, 2 units higher at its end",
                   {L(157441, 44402, 228960, 44402), L(157441, 44402, 228960, 44404),
                    L(228960, 39402, 228960, 107308), L(157441, 39402, 157441, 107308),
                    L(157441, 107308, 228960, 107308)},
                   {{190000, 80000}}});
  cases.push_back({"box with its left side in two pieces a unit apart, in a rectangle",
                   Join({Rect(64732, 118022, 145575, 198864),
                         {L(94330, 130372, 121232, 130372), L(121232, 130372, 121232, 180000),
                          L(121232, 180000, 94330, 180000), L(94330, 180000, 94330, 159367),
                          L(94331, 173865, 94331, 130372)}}),
                   {{71193, 122823}, {100000, 150000}}});
  cases.push_back({"two lines from one point 14 units apart after 75 mm across a rectangle",
                   Join({Rect(64106, 9181, 131109, 37837),
                         {L(129366, 10628, 129366, 72692), L(129366, 15628, 204654, 15628),
                          L(129366, 15628, 204654, 15642)}}),
                   {{123593, 28930}, {130000, 30000}}});
  cases.push_back({"two upright lines a unit apart joined by a third across a rectangle",
                   Join({Rect(50194, 8323, 119119, 87017),
                         {L(102396, 62413, 102396, 3659), L(102397, 62413, 102397, 3659),
                          L(148294, 62413, 102396, 62413)}}),
                   {{95444, 47590}, {110000, 30000}}});
  // A rectangle 2 units by 7 in a large circle: round it the walk closes a loop of no area,
  // which is no hole.
  cases.push_back({"rectangle 2 by 7 units in a large circle",
                   Join({{C(100000, 100000, 40000)}, Rect(100000, 100000, 100002, 100007)}),
                   {{80000, 100003}, {101000, 100003}}});
  Check(cases);
}

// An arc ending where it touches a line: the walk passes the tangent point twice round a
// loop that holds no click, and that loop must not take the line's piece the region needs.
// Between the arc and the line, left of the tangent point, lies a region whose corner there
// has no angle: the walk along the line turns straight back onto the arc.
TEST_F(FillRegionTest, AnArcEndingAtItsTangentPoint) {
  Check({
      {"arc ending at its tangent point on a line, in a halved rectangle",
       {C(90059, 73689, 28126), L(93769, 53953, 182145, 53953),
        A(160051, 76047, 137957, 53953, 3 * M_PI / 2), L(160051, 76047, 137957, 42906),
        L(123160, 28720, 214416, 28720), L(214416, 28720, 214416, 119976),
        L(123160, 119976, 123160, 28720), L(123160, 74348, 214416, 74348)},
       {{171405, 48203}, {126400, 56200}, {131433, 54220}}},
  });
}

// A shape touching both sides of a corner, the corner's upright side running on to a free end,
// inside a circle that crosses the corner's other side and the shape. Walking up the upright
// side, the region lies on the walk's side and the shape beyond: the walk goes on along the
// shape, not straight back along it round the corner, whose loop holds no click and would
// keep the sides the region's outline runs along from the next walk. Drawn as found and
// turned half round, so that the upright side is walked up and down.
TEST_F(FillRegionTest, AShapeTouchingAnUprightSideBeyondTheRegion) {
  for (const bool turned : {false, true}) {
    const auto x = [&](int v) { return turned ? 120000 - v : v; };
    const auto y = [&](int v) { return turned ? 90000 - v : v; };
    const std::vector<Item> corner = {L(x(19562), y(18041), x(34642), y(18041)),
                                      L(x(19562), y(32649), x(19562), y(18041)),
                                      C(x(18021), y(29069), 14642)};
    const std::vector<Click> clicks = {{x(13226), y(39475)}, {x(21000), y(19500)}};
    Check({{"ellipse touching both sides of a corner, in a circle",
            Join({corner, {E(x(27102), y(25345), 7540, 7304, 0.0)}}), clicks},
           {"circle touching both sides of a corner, in a circle",
            Join({corner, {C(x(26866), y(25345), 7304)}}), clicks},
           // Three quarters of the circle, open towards the top right: the line touches it as
           // it touches the circle.
           {"arc touching both sides of a corner, in a circle",
            Join({corner, {A(x(26866), y(32649), x(34170), y(25345), 3 * M_PI / 2)}}), clicks}});
  }
  // An upright line running into an ellipse to a free end, a second ellipse touching the line
  // from the left inside the first.
  Check({{"ellipse touching an upright line from the left, inside another ellipse",
          {E(92438, 33382, 16588, 14864, 0.0), L(89857, 39567, 89857, 53591),
           E(74137, 46579, 15720, 7012, 0.0)},
          {{90777, 32781}, {92000, 47000}}}});
}

// A line cutting a rectangle's corner and running on through two overlapping circles, all in
// a frame: clicked in the frame, the circles' outline is a hole and so is the rectangle with
// the corner the line cuts off it. The walks round the rectangle must not turn into the
// circles' inside, where only faces of that hole close; with an elliptic arc there too, whose
// ends are free.
TEST_F(FillRegionTest, ClosedRegionsAmongCrossingItemsAreHoles) {
  const std::vector<Item> drawing =
      Join({Rect(199673, 87072, 252508, 139908),
            {L(158956, 28382, 211049, 161007), C(155789, 74195, 22685), C(162638, 83098, 27795)},
            Rect(0, 0, 297000, 210000)});
  Check({
      {"rectangle cut at its corner by a line running through two circles, in a frame", drawing,
       {{240967, 179887}, {100000, 180000}}},
      {"the same with an elliptic arc across the line below the circles",
       Join({drawing, {EA(154519, 40000, 8000, 4000, 0.4, -M_PI / 2, M_PI / 2)}}),
       {{240967, 179887}}},
  });
}

}  // namespace

// A room with a door hinged at one of its corners, its arc (circular or elliptic) ending at its
// lowest or highest point on the side wall, which goes on beyond it: a row through that end
// crosses the room's outline once there. Every corner, the door opening into the room or out
// of it, with and without a leaf along the row, its ends exact or one of them a unit farther
// (the circle's centre then half a unit off the corner, the end half a unit from its extreme).
TEST_F(FillRegionTest, ARowThroughADoorArcsEndOnTheWall) {
  const int x0 = 126042, y0 = 65857, x1 = 181252, y1 = 121066;
  const int d = 11830;
  struct Reach {
    const char* name;
    int wall;   // from the corner along the side wall
    int other;  // from the corner along the top or bottom wall
  };
  const Reach reaches[] = {
      {"exact", d, d}, {"a unit wider", d, d + 1}, {"a unit taller", d + 1, d}};
  std::vector<RegionCase> cases;
  std::vector<std::string> names;
  names.reserve(200);
  for (const bool top : {true, false}) {
    for (const bool left : {true, false}) {
      const int cx = left ? x0 : x1, cy = top ? y1 : y0;
      const int sx = left ? 1 : -1, sy = top ? -1 : 1;  // into the room from the corner
      for (const bool inward : {true, false}) {
        for (const Reach& r : reaches) {
          for (const bool elliptic : {false, true}) {
            for (const bool leaf : {false, true}) {
              const int row = cy + sy * r.wall;
              const int way = inward ? sx : -sx;
              const int hx = cx + way * r.other;
              // Counter-clockwise from the end on the side wall or to it.
              const double wallAngle = sy > 0 ? M_PI / 2 : -M_PI / 2;
              const double otherAngle = way > 0 ? 0.0 : M_PI;
              const bool fromWall =
                  std::fabs(std::remainder(otherAngle - wallAngle - M_PI / 2, 2 * M_PI)) < 1e-9;
              Item door =
                  elliptic
                      ? (fromWall
                             ? EA(cx, cy, r.other, r.wall, 0.0, wallAngle, wallAngle + M_PI / 2)
                             : EA(cx, cy, r.other, r.wall, 0.0, otherAngle, otherAngle + M_PI / 2))
                      : (fromWall ? A(cx, row, hx, cy, M_PI / 2) : A(hx, cy, cx, row, M_PI / 2));
              std::vector<Item> items = Join({Rect(x0, y0, x1, y1), {door}});
              if (leaf) items.push_back(L(cx, row, cx + way * (d / 3), row));
              names.push_back(std::string(top ? "top" : "bottom") + (left ? "-left" : "-right") +
                              (inward ? " door opening in, " : " door opening out, ") +
                              (elliptic ? "elliptic, " : "circular, ") + r.name +
                              (leaf ? ", with its leaf" : ""));
              cases.push_back({names.back().c_str(),
                               items,
                               {{cx + sx * 24000, row},
                                {cx + sx * 44000, row},
                                {cx + sx * 24000, row + 1},
                                {cx + sx * 24000, row - 1}}});
            }
          }
        }
      }
    }
  }
  // A door with exact ends whose centre, worked out from its ends, lies a hair left of the
  // corner: the arc's lowest point falls on the other side of the centre from its end.
  const std::vector<Item> room =
      Join({Rect(12499, 30362, 64361, 78884), {A(12499, 62388, 28995, 78884, M_PI / 2)}});
  const std::vector<Click> clicks = {{43871, 62388}, {48591, 58858}, {64047 - 100, 74137}};
  cases.push_back({"door whose centre lies a hair off its corner", room, clicks});
  cases.push_back({"door whose centre lies a hair off its corner, with its leaf",
                   Join({room, {L(12499, 62388, 17997, 62388)}}), clicks});
  Check(cases);
}

// A circle touching a bigger one from inside, clicked on the row of their tangent point: the
// start crossing is that junction, and the small circle's inside is the region.
TEST_F(FillRegionTest, AShapeTouchingABiggerCircleFromInsideClickedOnTheTangentRow) {
  const std::vector<Click> clicks = {
      {80000, 100000}, {80000, 99999}, {80000, 100001}, {70000, 100000}, {90000, 100002}};
  Check({{"circle touching inside at its left",
          {C(100000, 100000, 40000), C(80000, 100000, 20000)},
          clicks},
         {"ellipse touching inside at its left",
          {C(100000, 100000, 40000), E(80000, 100000, 20000, 12000, 0.0)},
          clicks}});
}

// A row through the point where a shape touches an item at its left, clicked inside the shape
// where a third item crosses it: the start crossing is that point, on both items. Only the
// shape's way from there bounds the clicked region; the other item's runs round the region
// beside, and that outline, rejected, took the shape's piece the clicked region needed.
TEST_F(FillRegionTest, ARowThroughThePointWhereAShapeTouchesAnItemAtItsLeft) {
  Check({{"ellipse touching a side, crossed by a circle",
          {L(65384, 31614, 65384, 6), E(90328, 15810, 15804, 24944, M_PI / 2),
           C(82981, 26307, 22047)},
          {{87939, 15810}, {87939, 15809}, {87939, 15811}}},
         {"ellipse touching a side, crossed by a line",
          {L(10302, 39286, 10302, 16734), E(32846, 28010, 22544, 11276, 0.0),
           L(2570, 22756, 56255, 22756)},
          {{13958, 28010}, {13958, 28009}, {13958, 28011}}},
         {"circle touching a side, halved by a diagonal from the side's end",
          {L(7190, 76880, 7190, 63464), C(13898, 70172, 6708), L(7190, 63464, 20606, 76880)},
          {{7825, 70172}, {7825, 70171}, {7825, 70173}}},
         {"two circles side by side touching a side, crossed by a bigger circle",
          {L(71967, 62950, 30415, 62950), L(30415, 62950, 30415, 42174), C(40803, 52562, 10388),
           C(61579, 52562, 10388), C(62326, 31576, 24361)},
          {{35738, 52562}, {35738, 52561}, {35738, 52563}, {55000, 52562}}}});
}

// A room with a half-open elliptic arc inside it whose end rests on the floor and whose side
// touches the upright right wall, and a flat open arc by the click: the room is closed round
// both arcs. The fill differential found it refused.
TEST_F(FillRegionTest, AnEllipticArcEndingOnTheFloorAndTouchingTheUprightWall) {
  Check({
      {"elliptic arc resting on a room's floor and touching its right wall",
       Join({Rect(248000, 97000, 264000, 105000),
             {EA(251000, 101000, 3000, 500, 0, M_PI / 2, 2 * M_PI),
              EA(260000, 99000, 4000, 2000, 0, 3 * M_PI / 2, 3 * M_PI)}}),
       {{251418, 100925}}},
  });
}

// A circle between two lines it touches, above and below, an upright line through its
// centre and both touching points, and a flat ellipse whose top touches a third line: the
// region left of the circle and under the ellipse is closed, a click a little above the lower
// line was refused (with the message for a search that gave up, or for no boundary). Found by
// the fill differential.
TEST_F(FillRegionTest, BesideACircleTouchingTheLinesAboveAndBelowIt) {
  Check({
      {"circle touching two lines, a slanting line and a flat ellipse",
       {C(307000, 114000, 4000), L(273000, 46000, 289000, 46000), L(321000, 118000, 307000, 118000),
        L(307000, 118000, 307000, 94000), L(253000, 56000, 295000, 126000),
        L(309000, 126000, 299000, 126000), L(299000, 126000, 299000, 122000),
        L(311000, 110000, 283000, 110000), E(304121, 120521, 14272, 5479, M_PI)},
       {{295174, 110216}}},
      {"the same with a curve and more lines about it",
       {C(307000, 114000, 4000), L(321000, 118000, 307000, 118000),
        L(307000, 118000, 307000, 94000), L(275000, 110000, 321000, 70000),
        L(253000, 56000, 295000, 126000), L(309000, 122000, 309000, 126000),
        L(309000, 126000, 299000, 126000),
        B(243000, 84000, 297657.32611902058, 124527.9517993331, 266092.25844778121,
          125200.08005574346, 297000, 92000),
        L(311000, 110000, 283000, 110000), L(283000, 110000, 283000, 94000),
        EA(293000, 54000, 8000, 2000, 0, M_PI / 2, 3 * M_PI / 2),
        E(304121, 120521, 14272, 5479, M_PI)},
       {{295174, 110216}}},
  });
}

// A circle resting on a line, a line leaving the touching point up through the circle, and a
// box round the region beside the circle; in all four mirror images. The way on round the
// circle turns straight back along the line, before the line into the circle.
TEST_F(FillRegionTest, ACircleTouchingALineWhereAnotherLineLeavesIntoIt) {
  std::vector<RegionCase> cases;
  for (const int fx : {1, -1}) {
    for (const int fy : {1, -1}) {
      const auto x = [&](int v) { return 300000 + fx * (v - 300000); };
      const auto y = [&](int v) { return 110000 + fy * (v - 110000); };
      cases.push_back({fx == 1 ? (fy == 1 ? "as drawn" : "upside down")
                               : (fy == 1 ? "mirrored" : "mirrored upside down"),
                       {C(x(307000), y(114000), 4000),
                        L(x(283000), y(110000), x(311000), y(110000)),
                        L(x(307000), y(94000), x(307000), y(118000)),
                        L(x(283000), y(110000), x(283000), y(118000)),
                        L(x(283000), y(118000), x(321000), y(118000))},
                       {{x(290000), y(114000)}, {x(290000), y(110300)}}});
    }
  }
  Check(cases);
}

// A start within 2 units of a junction where its circle or ellipse is crossed: stepped back
// along its item, it must stay on the region's side of the crossing item, else the walk
// closes round the region beyond that item. The ellipses sheet's region: on the click's row
// the circle lies 0.4 units nearer the click than the ellipse the start is on, both crossing
// the row at one rounded point, and below the row they cross. A line crossing a circle a unit
// above the row (the step back would cross it) or a unit below (the walk must turn onto it).
TEST_F(FillRegionTest, AStartByAJunctionWhereItsItemIsCrossed) {
  const std::vector<Click> rows = {{80000, 99999}, {80000, 100000}, {80000, 100001}};
  Check({{"region of crossing ellipses and circles, its start by a junction",
          {E(227259, 71382, 33299, 22017, 0.52214724957081515), C(160321, 66389, 37946),
           C(204650, 98834, 32810), E(205422, 62901, 14878, 6387, 1.7301093757930932),
           C(187178, 37006, 28647)},
          {{197821, 57446}}},
         {"circle crossed by a line a unit above the row",
          {C(100000, 100000, 40000), L(40000, 80001, 100000, 140001)},
          rows},
         {"circle crossed by a line a unit below the row",
          {C(100000, 100000, 40000), L(40000, 119999, 100000, 59999)},
          rows}});
}

// A click on the row of a crossing where several items meet: the walk sets off from that crossing
// and must find the closed region round the click, whichever item is listed first: an arc
// crossing a line a unit off the row at a clear angle (the nearer bounds the row), and two
// circles touching 33 units off the row, their crossings rounding to one point.
TEST_F(FillRegionTest, AStartPointWhereSeveralItemsMeet) {
  Check({
      {"two arcs, a corner and a circle meeting near the click's row",
       {A(36836, 47847, 34609, 24539, 1.8916), L(9791, 11210, 32241, 11210),
        L(32241, 11210, 32241, 39919), A(26492, 78998, 34370, 38299, 2.1582),
        C(26518, 31357, 24505)},
       {{45583, 27204}}},
      {"two touching circles and two lines meeting inside the right one",
       {C(36609, 72067, 11644), C(59897, 72067, 11644), L(54980, 65262, 21284, 65262),
        L(21284, 31566, 54980, 65262)},
       {{65781, 72034}}},
      {"the same, the right circle listed first",
       {C(59897, 72067, 11644), C(36609, 72067, 11644), L(54980, 65262, 21284, 65262),
        L(21284, 31566, 54980, 65262)},
       {{65781, 72034}}},
  });
}
