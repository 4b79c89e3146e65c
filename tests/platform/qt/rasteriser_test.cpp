// The rasterisers behind the back-buffer context, on their own.
#include "platform/qt/rasteriser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace zeph::raster {
namespace {

using Pixels = std::set<std::pair<std::int64_t, std::int64_t>>;  // (y, x)

Pixels ToPixels(const SpanSet& set) {
  Pixels pixels;
  for (const Span& s : set.spans()) {
    for (std::int32_t x = s.x0; x < s.x1; ++x) pixels.insert({s.y, x});
  }
  return pixels;
}

bool Connected(const Pixels& pixels) {
  if (pixels.empty()) return true;
  Pixels seen{*pixels.begin()};
  std::vector<std::pair<std::int64_t, std::int64_t>> todo{*pixels.begin()};
  while (!todo.empty()) {
    const auto [y, x] = todo.back();
    todo.pop_back();
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const std::pair<std::int64_t, std::int64_t> q{y + dy, x + dx};
        if (pixels.count(q) != 0 && seen.insert(q).second) todo.push_back(q);
      }
    }
  }
  return seen.size() == pixels.size();
}

TEST(RasterSpanSet, NormaliseMergesAndSubtractCuts) {
  SpanSet set({0, 0, 100, 100});
  set.AddRun(5, 10, 20);
  set.AddPixel(3, 1);
  set.AddRun(5, 15, 30);  // overlaps
  set.AddRun(5, 30, 32);  // touches
  set.AddRun(5, 40, 45);
  set.AddPixel(4, 1);
  set.AddPixel(3, 1);       // twice
  set.AddRun(7, -50, 500);  // clipped
  set.AddRun(200, 0, 10);   // outside
  set.AddRun(8, 9, 9);      // empty
  set.Normalise();
  EXPECT_EQ(set.spans(), (std::vector<Span>{{1, 3, 5}, {5, 10, 32}, {5, 40, 45}, {7, 0, 100}}));
  EXPECT_EQ(set.PixelCount(), 2 + 22 + 5 + 100);
  EXPECT_TRUE(set.Contains(31, 5));
  EXPECT_FALSE(set.Contains(32, 5));
  EXPECT_FALSE(set.Contains(3, 2));

  SpanSet holes({0, 0, 100, 100});
  holes.AddRun(5, 0, 12);
  holes.AddRun(5, 14, 16);
  holes.AddRun(5, 31, 41);
  holes.AddRun(6, 0, 100);
  holes.AddRun(7, 50, 60);
  holes.Normalise();
  set.Subtract(holes);
  EXPECT_EQ(set.spans(),
            (std::vector<Span>{
                {1, 3, 5}, {5, 12, 14}, {5, 16, 31}, {5, 41, 45}, {7, 0, 50}, {7, 60, 100}}));
}

TEST(RasterSweep, TakesTheDirectionsCounterClockwiseOnThePage) {
  // Device y grows downwards: (0, -1) is up the page.
  struct Case {
    double sx, sy, ex, ey, x, y;
    bool inside;
  };
  const Case cases[] = {
      {1, 0, 0, -1, 1, -1, true},  // right to up: the upper right quarter
      {1, 0, 0, -1, 1, 1, false},  // not the lower right
      {1, 0, 0, -1, 1, 0, true},   // both rays belong to it
      {1, 0, 0, -1, 0, -5, true},
      {0, -1, 1, 0, 1, -1, false},  // up to right: the other three quarters
      {0, -1, 1, 0, -1, 1, true},
      {-1, 1, -1, 2, -1, 1.5, true},  // a thin sweep
      {-1, 1, -1, 2, 1, 0, false},
      {-1, 2, -1, 1, 1, 0, true},  // its complement
      {3, 4, 6, 8, 1, 0, true},    // equal rays: every direction
  };
  for (const Case& c : cases) {
    const Sweep sweep(c.sx, c.sy, c.ex, c.ey);
    EXPECT_EQ(sweep.Contains(c.x, c.y), c.inside)
        << c.sx << "," << c.sy << " " << c.ex << "," << c.ey << " at " << c.x << "," << c.y;
  }
  EXPECT_TRUE(Sweep().IsFull());
  EXPECT_TRUE(Sweep(3, 4, 6, 8).IsFull());
}

// Far beyond 32 bits, the visible pixels are still those nearest the exact line.
TEST(RasterLine, FarOffEndsKeepTheExactPixels) {
  const std::int64_t x0 = -300000000000, y0 = -7, x1 = 500000000000, y1 = 93;
  SpanSet set({0, 0, 1000, 100});
  AddThinLine(set, x0, y0, x1, y1);
  const Pixels pixels = ToPixels(set);
  EXPECT_EQ(pixels.size(), 1000u);
  for (const auto& [y, x] : pixels) {
    const long double exact =
        y0 + static_cast<long double>(y1 - y0) * (x - x0) / static_cast<long double>(x1 - x0);
    EXPECT_LE(std::fabs(static_cast<long double>(y) - exact), 0.5L) << x;
  }
}

// The pixels of the line from (x0, y0) to (x1, y1), its end left out, that lie inside clip:
// for each column (or row) of the clip along the major axis, the pixel nearest the exact line,
// halves upwards, worked out on its own.
std::vector<std::pair<std::int64_t, std::int64_t>> ExactThinLine(const Clip& c, std::int64_t x0,
                                                                 std::int64_t y0, std::int64_t x1,
                                                                 std::int64_t y1) {
  using Wide = __int128;
  std::vector<std::pair<std::int64_t, std::int64_t>> pixels;  // (y, x)
  const bool xMajor = std::abs(x1 - x0) >= std::abs(y1 - y0);
  const std::int64_t u0 = xMajor ? x0 : y0, u1 = xMajor ? x1 : y1;
  const std::int64_t v0 = xMajor ? y0 : x0, v1 = xMajor ? y1 : x1;
  if (u0 == u1) return pixels;
  const std::int64_t s = u1 > u0 ? 1 : -1;
  const std::int64_t from = xMajor ? c.left : c.top, to = xMajor ? c.right : c.bottom;
  for (std::int64_t u = from; u < to; ++u) {
    if ((u - u0) * s < 0 || (u - u1) * s >= 0) continue;  // before the start or from the end on
    const Wide num = Wide(2) * (v1 - v0) * (u - u0) * s + std::abs(u1 - u0);
    const Wide den = Wide(2) * std::abs(u1 - u0);
    const Wide q = num >= 0 ? num / den : -((-num + den - 1) / den);
    const auto v = static_cast<std::int64_t>(v0 + q);
    const std::int64_t x = xMajor ? u : v, y = xMajor ? v : u;
    if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) pixels.push_back({y, x});
  }
  std::sort(pixels.begin(), pixels.end());
  return pixels;
}

// A line is clipped across both axes before it is stepped, so that only its visible pixels
// are walked: the walk and the walk into a buffer give each pixel of the exact line inside the
// clip once, and nothing else. Every line between the points of a small grid round small clips
// (lines through and grazing the corners, along the edges, straight and diagonal, ending just
// inside or outside), then random lines, some with far-off ends.
TEST(RasterLine, ClippedLinesGiveTheExactPixelsInsideTheClipOnce) {
  constexpr std::int64_t kStride = 260;
  std::vector<std::uint32_t> buffer(kStride * 260);
  const auto check = [&](const Clip& clip, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                         std::int64_t y1) {
    const auto expected = ExactThinLine(clip, x0, y0, x1, y1);
    std::vector<std::pair<std::int64_t, std::int64_t>> traced;
    TraceThinLine(clip, x0, y0, x1, y1,
                  [&](std::int64_t x, std::int64_t y) { traced.push_back({y, x}); });
    std::sort(traced.begin(), traced.end());  // a pixel twice shows as a difference
    std::vector<std::pair<std::int64_t, std::int64_t>> set;
    TraceThinLineInto(clip, x0, y0, x1, y1, buffer.data(), kStride, [&](std::uint32_t& pixel) {
      const std::int64_t i = &pixel - buffer.data();
      set.push_back({i / kStride, i % kStride});
    });
    std::sort(set.begin(), set.end());
    const bool once = std::adjacent_find(set.begin(), set.end()) == set.end() &&
                      std::adjacent_find(traced.begin(), traced.end()) == traced.end();
    const bool same = traced == expected && set == expected && once;
    EXPECT_TRUE(same) << "(" << x0 << "," << y0 << ") -> (" << x1 << "," << y1 << ") in ["
                      << clip.left << "," << clip.top << "," << clip.right << "," << clip.bottom
                      << "): " << expected.size() << " exact, " << traced.size() << " traced, "
                      << set.size() << " set";
    return same;
  };
  const Clip small[] = {{3, 4, 10, 9}, {5, 5, 6, 6}, {6, 1, 7, 12}, {1, 6, 12, 7}};
  int failures = 0;
  for (const Clip& clip : small) {
    for (std::int64_t x0 = 0; x0 <= 13; ++x0) {
      for (std::int64_t y0 = 0; y0 <= 13; ++y0) {
        for (std::int64_t x1 = 0; x1 <= 13; ++x1) {
          for (std::int64_t y1 = 0; y1 <= 13; ++y1) {
            if (!check(clip, x0, y0, x1, y1) && ++failures > 10) return;
          }
        }
      }
    }
  }
  std::mt19937_64 random(47);
  auto pick = [&](std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(hi - lo + 1));
  };
  for (int i = 0; i < 20000; ++i) {
    const std::int64_t left = pick(0, 200), top = pick(0, 200);
    const Clip clip{left, top, pick(left + 1, 250), pick(top + 1, 250)};
    const std::int64_t reach = pick(0, 3) == 0 ? (std::int64_t(1) << pick(20, 44)) : 400;
    std::int64_t x0 = pick(-reach, reach), y0 = pick(-reach, reach);
    std::int64_t x1 = pick(-reach, reach), y1 = pick(-reach, reach);
    if (pick(0, 4) == 0) {  // straight or diagonal
      const std::int64_t n = pick(-reach, reach);
      const int kind = static_cast<int>(pick(0, 3));
      x1 = kind == 1 ? x0 : x0 + n;
      y1 = kind == 0 ? y0 : (kind == 2 ? y0 + n : y0 - n);
    }
    if (!check(clip, x0, y0, x1, y1) && ++failures > 10) return;
  }
}

TEST(RasterEllipse, OutlinesOfEveryShapeAreClosedAndThin) {
  const std::pair<int, int> sizes[] = {{200, 3}, {3, 200}, {500, 2},  {2, 500},  {301, 4},
                                       {90, 91}, {91, 90}, {400, 25}, {17, 250}, {5, 6}};
  for (const auto& [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    SpanSet set({-10, -10, 1000, 1000});
    AddEllipseOutline(set, 0, 0, w, h);
    set.Normalise();
    const Pixels pixels = ToPixels(set);
    EXPECT_TRUE(Connected(pixels));
    // Every row and every column of the box is met.
    for (int y = 0; y < h; ++y) {
      int inRow = 0;
      for (const auto& [py, px] : pixels) inRow += py == y ? 1 : 0;
      EXPECT_GE(inRow, 1) << y;
    }
    for (int x = 0; x < w; ++x) {
      int inColumn = 0;
      for (const auto& [py, px] : pixels) inColumn += px == x ? 1 : 0;
      EXPECT_GE(inColumn, 1) << x;
    }
    // Thin: hardly more pixels than the perimeter is long.
    const double a = w / 2.0, b = h / 2.0;
    const double perimeter = M_PI * (3 * (a + b) - std::sqrt((3 * a + b) * (a + 3 * b)));
    EXPECT_LE(static_cast<double>(pixels.size()), perimeter * 1.1 + 8);
  }
}

// The pen along one segment as the general stroker builds it: the segment's rectangle filled
// by the non-zero rule, and a disc at each end for a round pen.
SpanSet SegmentByParts(const Clip& clip, PointF a, PointF b, double width, bool round) {
  SpanSet set(clip);
  const double half = width / 2;
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  const PointF n{-(b.y - a.y) / length * half, (b.x - a.x) / length * half};
  const std::vector<std::vector<PointF>> quad{{{a.x + n.x, a.y + n.y},
                                               {b.x + n.x, b.y + n.y},
                                               {b.x - n.x, b.y - n.y},
                                               {a.x - n.x, a.y - n.y}}};
  FillContours(set, quad, false);
  if (round) {
    AddDisc(set, a, half);
    AddDisc(set, b, half);
  }
  set.Normalise();
  return set;
}

TEST(RasterStroke, OneSegmentGivesThePixelsOfItsParts) {
  std::mt19937_64 random(39);
  auto pick = [&](std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(hi - lo + 1));
  };
  // Ends near the clip, on pixel centres or anywhere, sometimes far off or nearly together.
  auto coordinate = [&]() -> double {
    switch (pick(0, 9)) {
      case 0:
        return static_cast<double>(pick(-3000000000, 3000000000)) + 0.5;
      case 1:
        return static_cast<double>(pick(-40000, 40000)) / 64;
      default:
        return static_cast<double>(pick(-30, 230)) + 0.5;
    }
  };
  for (int i = 0; i < 10000; ++i) {
    const Clip clip = pick(0, 3) == 0
                          ? Clip{pick(-5, 120), pick(-5, 90), pick(0, 200), pick(0, 150)}
                          : Clip{0, 0, 200, 150};
    const PointF a{coordinate(), coordinate()};
    PointF b{coordinate(), coordinate()};
    if (pick(0, 9) == 0)
      b = {a.x + static_cast<double>(pick(-2, 2)), a.y + static_cast<double>(pick(-2, 2))};
    if (a.x == b.x && a.y == b.y) continue;
    const double width =
        pick(0, 5) == 0 ? static_cast<double>(pick(2, 60)) : static_cast<double>(pick(4, 12)) / 4;
    const bool round = pick(0, 2) != 0;
    const SpanSet expected = SegmentByParts(clip, a, b, width, round);
    std::vector<Span> runs;
    StrokeSegment(clip, a, b, width, round, [&](std::int64_t y, std::int64_t x0, std::int64_t x1) {
      runs.push_back({static_cast<std::int32_t>(y), static_cast<std::int32_t>(x0),
                      static_cast<std::int32_t>(x1)});
    });
    ASSERT_EQ(runs, expected.spans())
        << i << ": (" << a.x << ", " << a.y << ") to (" << b.x << ", " << b.y << "), width "
        << width << (round ? " round" : " flat");
    // And through the general stroker.
    SpanSet stroked(clip);
    const PointF ends[] = {a, b};
    StrokePolyline(stroked, ends, width, round, false);
    stroked.Normalise();
    ASSERT_EQ(stroked.spans(), expected.spans()) << i;
  }
}

// The integer answer for an outline's row or column is the floating formula's, from a
// neighbouring answer or from either end of the range, at every lattice value: every shape up
// to 120 pixels, and large ones up to the limit, among them circles whose curves run through
// many lattice edges exactly (radii with many Pythagorean triples).
TEST(RasterEllipse, IntegerOutlinePointsAreTheFormulas) {
  using detail::OutlineLattice;
  const auto check = [](std::int64_t a, std::int64_t b) -> ::testing::AssertionResult {
    const OutlineLattice lattice(a, b);
    std::int64_t previous = b;
    for (std::int64_t t = a % 2; t <= a; t += 2) {
      const std::int64_t expected = lattice.Formula(t);
      for (const std::int64_t near : {previous, b % 2, b}) {
        if (lattice.At(t, near) != expected) {
          return ::testing::AssertionFailure()
                 << a << "x" << b << " at " << t << " from " << near << ": "
                 << lattice.At(t, near) << " against " << expected;
        }
      }
      previous = expected;
    }
    return ::testing::AssertionSuccess();
  };
  for (std::int64_t a = 1; a <= 120; ++a) {
    for (std::int64_t b = 1; b <= 120; ++b) ASSERT_TRUE(check(a, b));
  }
  const std::int64_t last = OutlineLattice::kExactBelow - 1;
  for (const std::int64_t r : {std::int64_t(4225), std::int64_t(5525), std::int64_t(8125), last}) {
    ASSERT_TRUE(check(r, r));
    ASSERT_TRUE(check(r, r - 1));
    ASSERT_TRUE(check(r - 1, r));
  }
  std::mt19937_64 random(8191);
  for (int i = 0; i < 120; ++i) {
    const auto a = static_cast<std::int64_t>(1 + random() % static_cast<std::uint64_t>(last));
    const auto b = static_cast<std::int64_t>(1 + random() % static_cast<std::uint64_t>(last));
    ASSERT_TRUE(check(a, b));
    ASSERT_TRUE(check(a, std::max<std::int64_t>(1, a / 7)));
  }
  EXPECT_TRUE(OutlineLattice::Exact(last, last));
  EXPECT_FALSE(OutlineLattice::Exact(last + 1, 1));
}

TEST(RasterEllipse, TracedOutlinesGiveEachPixelOnceAndTheOutlinesPixels) {
  std::mt19937_64 random(105);
  auto pick = [&](std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(hi - lo + 1));
  };
  for (int i = 0; i < 3000; ++i) {
    const std::int64_t w = pick(0, 4) == 0 ? pick(1, 4) : pick(1, pick(0, 9) == 0 ? 5000 : 300);
    const std::int64_t h = pick(0, 2) == 0 ? w : pick(1, 300);
    const std::int64_t left = pick(-w, 200);
    const std::int64_t top = pick(-h, 150);
    const Clip clip = pick(0, 2) == 0
                          ? Clip{pick(-5, 120), pick(-5, 90), pick(0, 200), pick(0, 150)}
                          : Clip{0, 0, 200, 150};
    const Sweep sweep =
        pick(0, 1) == 0
            ? Sweep()
            : Sweep(static_cast<double>(pick(-99, 99)), static_cast<double>(pick(-99, 99)),
                    static_cast<double>(pick(-99, 99)), static_cast<double>(pick(-99, 99)));
    std::multiset<std::pair<std::int64_t, std::int64_t>> traced;
    TraceEllipseOutline(clip, left, top, left + w, top + h, sweep,
                        [&](std::int64_t x, std::int64_t y) {
                          traced.insert({y, x});
                        });
    SpanSet outline(clip);
    AddEllipseOutline(outline, left, top, left + w, top + h, sweep);
    outline.Normalise();
    const Pixels pixels = ToPixels(outline);
    ASSERT_EQ(traced.size(), pixels.size()) << i << ": " << w << "x" << h;  // none twice
    ASSERT_TRUE(std::equal(pixels.begin(), pixels.end(), traced.begin())) << i;
  }
}

// Whether the outline of the box traced inside clip gives the pixels that tracing it inside
// whole (which holds the box) gives inside clip.
::testing::AssertionResult ClippedOutlineKeepsThePixelsOfTheWhole(
    const Clip& clip, const Clip& whole, std::int64_t left, std::int64_t top, std::int64_t w,
    std::int64_t h, const Sweep& sweep) {
  std::vector<std::pair<std::int64_t, std::int64_t>> expected;
  TraceEllipseOutline(whole, left, top, left + w, top + h, sweep,
                      [&](std::int64_t x, std::int64_t y) {
                        if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom) {
                          expected.push_back({y, x});
                        }
                      });
  std::vector<std::pair<std::int64_t, std::int64_t>> clipped;
  TraceEllipseOutline(clip, left, top, left + w, top + h, sweep,
                      [&](std::int64_t x, std::int64_t y) { clipped.push_back({y, x}); });
  std::sort(expected.begin(), expected.end());
  std::sort(clipped.begin(), clipped.end());
  if (clipped == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << w << "x" << h << " at " << left << "," << top << " in " << clip.left << "," << clip.top
         << "," << clip.right << "," << clip.bottom << ": " << clipped.size() << " pixels against "
         << expected.size();
}

// An outline that the clip cuts sets, inside the clip, the very pixels of the whole outline:
// clips across either axis or both, through the middle or near an edge, of every size.
TEST(RasterEllipse, ClippedOutlinesKeepThePixelsOfTheWholeOutline) {
  std::mt19937_64 random(147);
  auto pick = [&](std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(hi - lo + 1));
  };
  for (int i = 0; i < 3000; ++i) {
    const std::int64_t w = pick(1, pick(0, 3) == 0 ? 8 : 400);
    const std::int64_t h = pick(0, 2) == 0 ? w : pick(1, 400);
    const std::int64_t left = pick(-w, 300), top = pick(-h, 300);
    const std::int64_t cl = pick(-10, 320), ct = pick(-10, 320);
    const Clip clip{cl, ct, cl + pick(1, 300), ct + pick(1, 300)};
    const Sweep sweep =
        pick(0, 2) != 0
            ? Sweep()
            : Sweep(static_cast<double>(pick(-99, 99)), static_cast<double>(pick(-99, 99)),
                    static_cast<double>(pick(-99, 99)), static_cast<double>(pick(-99, 99)));
    ASSERT_TRUE(ClippedOutlineKeepsThePixelsOfTheWhole(clip, Clip{-1000, -1000, 1000, 1000}, left,
                                                       top, w, h, sweep))
        << i;
  }
}

// A small clip that an outline far larger than it crosses (a view showing part of a large
// circle): the pixels inside are those of the whole outline, whichever side, corner or
// middle of the box the clip lies at, and for the turned-round sweeps of an arc too.
TEST(RasterEllipse, OutlinesFarLargerThanTheClipKeepTheirPixels) {
  std::mt19937_64 random(1447);
  auto pick = [&](std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(hi - lo + 1));
  };
  for (int i = 0; i < 400; ++i) {
    const std::int64_t w = pick(200, 6000);
    const std::int64_t h = pick(0, 1) == 0 ? w : pick(200, 6000);
    const std::int64_t left = pick(-7000, 0), top = pick(-7000, 0);
    // The clip somewhere on the box's edge or inside it, a few to a few hundred pixels.
    const std::int64_t cl = left + pick(-20, w), ct = top + pick(-20, h);
    const Clip clip{cl, ct, cl + pick(1, 300), ct + pick(1, 200)};
    const Sweep sweep =
        pick(0, 2) != 0
            ? Sweep()
            : Sweep(static_cast<double>(pick(-99, 99)), static_cast<double>(pick(-99, 99)),
                    static_cast<double>(pick(-99, 99)), static_cast<double>(pick(-99, 99)));
    ASSERT_TRUE(ClippedOutlineKeepsThePixelsOfTheWhole(clip, Clip{left, top, left + w, top + h},
                                                       left, top, w, h, sweep))
        << i;
  }
}

}  // namespace
}  // namespace zeph::raster
