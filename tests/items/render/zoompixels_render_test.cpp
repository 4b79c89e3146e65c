// The pixels of turned ellipses, elliptic arcs and circular arcs as the items draw them at
// every level of the zoom table, against the items' exact outlines: every pixel set lies within
// a pixel and the pen's width of the outline (of the arc, for an arc: not of the rest of its
// ellipse), and every point of the outline on the screen has a pixel that near. Flat arcs,
// whose two sides lie within a pixel of each other, and outlines tens of metres across seen at
// the highest zooms.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/statereset.h"
#include "items/arcitem.h"
#include "items/ellipseitem.h"
#include "items/render/render_support.h"
#include "items/viewmapping.h"
#include "platform/qt/imagecontext.h"
#include "support/constants.h"
#include "support/numbers.h"
#include "support/screen.h"

namespace {

using Real = long double;
constexpr Real kPiL = 3.141592653589793238462643383279502884L;
constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct Point {
  Real x;
  Real y;
};

// An outline in device pixels: the points c + cos t u + sin t v for t from `from` over `sweep`.
struct Outline {
  Point c;
  Point u;
  Point v;
  Real from = 0;
  Real sweep = 2 * kPiL;

  Point At(Real t) const {
    const Real cs = std::cos(t);
    const Real sn = std::sin(t);
    return {c.x + cs * u.x + sn * v.x, c.y + cs * u.y + sn * v.y};
  }
  Real Speed(Real t) const {
    const Real cs = std::cos(t);
    const Real sn = std::sin(t);
    return std::hypot(-sn * u.x + cs * v.x, -sn * u.y + cs * v.y);
  }
};

bool Inside(Point p, Real margin) {
  return p.x >= -margin && p.x <= kWidth - 1 + margin && p.y >= -margin &&
         p.y <= kHeight - 1 + margin;
}

// The points of the outline within margin of the screen, no more than a quarter of a pixel
// apart, found from where it crosses the edges of that box.
std::vector<Point> VisiblePoints(const Outline& o, Real margin) {
  std::vector<Real> cuts = {0, o.sweep};
  // cos t a + sin t b = g along one coordinate.
  const auto crossings = [&](Real a, Real b, Real g) {
    const Real h = std::hypot(a, b);
    if (h == 0 || std::fabs(g) > h) return;
    const Real base = std::atan2(b, a);
    const Real spread = std::acos(g / h);
    for (const Real t : {base + spread, base - spread}) {
      Real along = std::fmod(t - o.from, 2 * kPiL);
      if (along < 0) along += 2 * kPiL;
      if (along < o.sweep) cuts.push_back(along);
    }
  };
  crossings(o.u.x, o.v.x, -margin - o.c.x);
  crossings(o.u.x, o.v.x, kWidth - 1 + margin - o.c.x);
  crossings(o.u.y, o.v.y, -margin - o.c.y);
  crossings(o.u.y, o.v.y, kHeight - 1 + margin - o.c.y);
  std::sort(cuts.begin(), cuts.end());
  std::vector<Point> points;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    const Real lo = cuts[i];
    const Real hi = cuts[i + 1];
    if (!Inside(o.At(o.from + (lo + hi) / 2), margin)) continue;
    for (Real t = lo; t < hi;) {
      points.push_back(o.At(o.from + t));
      t += 0.25L / std::max(o.Speed(o.from + t), Real(1e-9));
    }
    points.push_back(o.At(o.from + hi));
  }
  return points;
}

using Pixel = std::pair<int, int>;

// The pixels against the outline.
struct Fit {
  Real strayPixel = 0;
  Real uncovered = 0;
  std::size_t pixels = 0;
};

// The pixels with ink, and how near the outline each pixel lies: grids of the window kept from
// drawing to drawing, only the cells written put back.
class CPicture {
 public:
  CPicture() : m_inked(kCells, 0), m_near(kCells, kFar) {}

  void Read(const QImage& image) {
    for (const Pixel& p : m_pixels) m_inked[Cell(p.first, p.second)] = 0;
    m_pixels.clear();
    for (int y = 0; y < kHeight; ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < kWidth; ++x) {
        if (row[x] == kWhite) continue;
        m_pixels.push_back({x, y});
        m_inked[Cell(x, y)] = 1;
      }
    }
  }
  const std::vector<Pixel>& Pixels() const { return m_pixels; }
  bool Inked(int x, int y) const {
    return x >= 0 && x < kWidth && y >= 0 && y < kHeight && m_inked[Cell(x, y)] != 0;
  }

  // The pixels against the outline: the farthest a pixel lies from it, and the farthest a point
  // of it on the screen (inset by the bound) lies from a pixel.
  Fit FitTo(const Outline& o, double bound) {
    Fit fit;
    fit.pixels = m_pixels.size();
    const std::vector<Point> points = VisiblePoints(o, bound + 2);
    const int reach = static_cast<int>(std::ceil(bound)) + 2;
    for (const std::size_t cell : m_touched) m_near[cell] = kFar;
    m_touched.clear();
    // Each pixel's squared distance from the nearest point of the outline within reach of it.
    for (const Point& p : points) {
      const double px = double(p.x);
      const double py = double(p.y);
      const int x = static_cast<int>(std::lround(px));
      const int y = static_cast<int>(std::lround(py));
      for (int qy = std::max(0, y - reach); qy <= std::min(kHeight - 1, y + reach); ++qy) {
        for (int qx = std::max(0, x - reach); qx <= std::min(kWidth - 1, x + reach); ++qx) {
          const std::size_t cell = Cell(qx, qy);
          const double d = (qx - px) * (qx - px) + (qy - py) * (qy - py);
          if (m_near[cell] == kFar) m_touched.push_back(cell);
          m_near[cell] = std::min(m_near[cell], d);
        }
      }
    }
    double stray = 0;
    for (const Pixel& p : m_pixels) stray = std::max(stray, m_near[Cell(p.first, p.second)]);
    fit.strayPixel = std::sqrt(stray);
    double uncovered = 0;
    for (const Point& p : points) {
      if (!Inside(p, -bound)) continue;
      const double px = double(p.x);
      const double py = double(p.y);
      const int x = static_cast<int>(std::lround(px));
      const int y = static_cast<int>(std::lround(py));
      double near = kFar;
      for (int qy = y - reach; qy <= y + reach; ++qy) {
        for (int qx = x - reach; qx <= x + reach; ++qx) {
          if (Inked(qx, qy)) near = std::min(near, (qx - px) * (qx - px) + (qy - py) * (qy - py));
        }
      }
      uncovered = std::max(uncovered, near);
    }
    fit.uncovered = std::sqrt(uncovered);
    return fit;
  }

 private:
  static constexpr std::size_t kCells = static_cast<std::size_t>(kWidth) * kHeight;
  static constexpr double kFar = 1e30;
  static std::size_t Cell(int x, int y) { return static_cast<std::size_t>(y) * kWidth + x; }

  std::vector<Pixel> m_pixels;
  std::vector<char> m_inked;
  std::vector<double> m_near;
  std::vector<std::size_t> m_touched;
};

// The view of the zoom level with the drawing point (x, y) in the middle of the window.
CViewMapping ViewAt(int level, Real x, Real y) {
  CViewMapping mapping;
  const int scale = ZoomScaleOfLevel(level);
  mapping.scaleX = scale;
  mapping.scaleY = scale;
  mapping.zoomLevel = static_cast<std::int16_t>(level);
  mapping.originX = static_cast<int>(std::lround(x - Real(kWidth) / 2 * scale));
  mapping.originY = static_cast<int>(std::lround(y + Real(kHeight) / 2 * scale));
  return mapping;
}

// An ellipse about the drawing point (cx, cy) with semi-axes a and b, the first turned by
// rotation, from the angle `from` in its own frame over `sweep`, on the device of the view.
Outline DeviceOutline(const CViewMapping& m, Real cx, Real cy, Real a, Real b, Real rotation,
                      Real from, Real sweep) {
  const Real s = m.scaleX;
  const Real cs = std::cos(rotation);
  const Real sn = std::sin(rotation);
  Outline o;
  o.c = {(cx - m.originX) / s, (m.originY - cy) / s};
  o.u = {a * cs / s, -a * sn / s};
  o.v = {-b * sn / s, -b * cs / s};
  o.from = from;
  o.sweep = sweep;
  return o;
}

// The angle of the drawing point in the ellipse's own frame.
Real FrameAngle(Real cx, Real cy, Real a, Real b, Real rotation, Real x, Real y) {
  const Real dx = x - cx;
  const Real dy = y - cy;
  const Real along = dx * std::cos(rotation) + dy * std::sin(rotation);
  const Real across = -dx * std::sin(rotation) + dy * std::cos(rotation);
  return std::atan2(across / b, along / a);
}

std::unique_ptr<CEllipseArcItem> MakeEllipseArc(Real cx, Real cy, Real a, Real b, Real rotation,
                                                int sx, int sy, int ex, int ey, int pen) {
  auto arc = std::make_unique<CEllipseArcItem>();
  arc->SetCentreExact(double(cx), double(cy));
  arc->SetRadii(double(a), double(b));
  arc->SetRotation(double(rotation));
  arc->SetStart(sx, sy);
  arc->SetEnd(ex, ey);
  arc->SetPenWidth(pen);
  arc->SetColour(0x0000FF);
  return arc;
}

// The elliptic arc's exact outline on the view's device: from its start's angle in its frame
// counter-clockwise to its end's.
Outline OutlineOf(const CEllipseArcItem& arc, const CViewMapping& m) {
  double cx = 0;
  double cy = 0;
  double a = 0;
  double b = 0;
  arc.GetCentreExact(cx, cy);
  arc.GetRadii(a, b);
  const Real rotation = arc.GetRotation();
  int sx = 0;
  int sy = 0;
  int ex = 0;
  int ey = 0;
  arc.GetStart(sx, sy);
  arc.GetEnd(ex, ey);
  const Real from = FrameAngle(cx, cy, a, b, rotation, sx, sy);
  Real sweep = FrameAngle(cx, cy, a, b, rotation, ex, ey) - from;
  if (sweep <= 0) sweep += 2 * kPiL;
  return DeviceOutline(m, cx, cy, a, b, rotation, from, sweep);
}

class ZoomPixelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetThroughItems();
    m_app = MakeGuiApplication();
  }
  void TearDown() override { ResetThroughItems(); }
  std::unique_ptr<QGuiApplication> m_app;
};

// How near the outline its pixels lie, at most: a pixel and the pen's width, beyond the
// rounding of the centre to a whole pixel, which every drawing on the screen has.
Real Bound(int pen) { return 1 + pen + std::sqrt(Real(0.5)); }

// Draws the item in the view on a white window and measures its ink against the outline.
Fit Measure(const CDrawItem& item, const CViewMapping& view, const Outline& outline, int pen) {
  static CPicture picture;
  static QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(kWhite);
  zeph::CImageContext dc(image);
  item.Draw(&dc, &view, kDrawOwnColour, 0);
  picture.Read(image);
  return picture.FitTo(outline, double(Bound(pen)));
}

bool Fits(const Fit& fit, int pen) {
  return fit.strayPixel <= Bound(pen) && fit.uncovered <= Bound(pen);
}

void ExpectFits(const Fit& fit, int pen, const std::string& what) {
  EXPECT_LE(fit.strayPixel, Bound(pen))
      << what << ": a pixel off the outline (" << fit.pixels << " pixels)";
  EXPECT_LE(fit.uncovered, Bound(pen))
      << what << ": a stretch of the outline without pixels (" << fit.pixels << " pixels)";
}

// The flat turned arc of 32 degrees round the tip of a 196 x 3.9 mm ellipse: at every zoom the
// arc, neither the rest of its ellipse nor a single pixel.
TEST_F(ZoomPixelsTest, AFlatTurnedArcIsDrawnAsItselfAtEveryZoom) {
  const auto arc = MakeEllipseArc(200000.37L, 150000.61L, 98264, 1939, 1.546L, 202813, 245213,
                                  201689, 243395, 1);
  for (int level = 1; level <= kZoomLevelCount; ++level) {
    for (const Point& middle :
         {Point{202251, 244304}, Point{202813, 245213}, Point{200000, 150000}}) {
      const CViewMapping view = ViewAt(level, middle.x, middle.y);
      const Fit fit = Measure(*arc, view, OutlineOf(*arc, view), 1);
      ExpectFits(fit, 1,
                 "level " + std::to_string(level) + " about " +
                     std::to_string(static_cast<int>(middle.x)));
    }
  }
}

// Flat turned arcs as users draw them (20 to 100 times as long as wide, any turn, short and
// long), at every zoom, seen about their middle and about their start.
TEST_F(ZoomPixelsTest, FlatTurnedArcsAreDrawnAsThemselvesAtEveryZoom) {
  std::mt19937 random(8601);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int failures = 0;
  for (int n = 0; n < 16 && failures < 5; ++n) {
    const Real a = 20000 + 180000 * unit(random);
    const Real b = a / (20 + 80 * unit(random));
    const Real rotation = 0.05 + (kPiL - 0.1) * unit(random);
    const Real cx = 100000 + 1000 * unit(random);
    const Real cy = 80000 + 1000 * unit(random);
    const Real from = 2 * kPiL * unit(random);
    const Real sweep = n % 3 == 0 ? 0.05 + 0.6 * unit(random) : 0.1 + 6.1 * unit(random);
    const int pen = n % 4 == 3 ? 3 : 1;
    const auto end = [&](Real t) {
      const Real x = a * std::cos(t);
      const Real y = b * std::sin(t);
      return Pixel{
          static_cast<int>(std::lround(cx + x * std::cos(rotation) - y * std::sin(rotation))),
          static_cast<int>(std::lround(cy + x * std::sin(rotation) + y * std::cos(rotation)))};
    };
    const Pixel s = end(from);
    const Pixel e = end(from + sweep);
    if (s == e) continue;
    const auto arc =
        MakeEllipseArc(cx, cy, a, b, rotation, s.first, s.second, e.first, e.second, pen);
    if (!arc->IsValid()) continue;
    const Pixel mid = end(from + sweep / 2);
    for (int level = 1; level <= kZoomLevelCount && failures < 5; ++level) {
      for (const Point& at :
           {Point{Real(mid.first), Real(mid.second)}, Point{Real(s.first), Real(s.second)}}) {
        const CViewMapping view = ViewAt(level, at.x, at.y);
        const int devicePen = GetDeviceArcPenWidth(pen, 0);
        const Fit fit = Measure(*arc, view, OutlineOf(*arc, view), devicePen);
        if (Fits(fit, devicePen)) continue;
        ++failures;
        char what[200];
        std::snprintf(
            what, sizeof what,
            "arc %d: %.1Lf x %.1Lf turned %.4Lf about (%.2Lf, %.2Lf), (%d, %d) to (%d, %d), "
            "level %d",
            n, a, b, rotation, cx, cy, s.first, s.second, e.first, e.second, level);
        ExpectFits(fit, devicePen, what);
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

// Turned ellipses, elliptic arcs and circular arcs of 10 m to 100 m (the largest radius the
// drawing keeps), seen at the highest zooms where their outlines cross the window: drawn like
// any other, their pixels on the outline.
TEST_F(ZoomPixelsTest, LargeTurnedEllipsesAndArcsAreDrawnAtTheHighestZooms) {
  struct Case {
    const char* name;
    Real a;
    Real b;
    Real rotation;
  };
  const Case cases[] = {
      {"10 m circle-like", 10000000, 9000000, 0.7L},
      {"30 m x 5 m", 30000000, 5000000, 2.2L},
      {"100 m x 100 m less a hair", 100000000, 99999000, 0.3L},
      {"100 m x 20 m", 100000000, 20000000, 1.1L},
  };
  const Real cx = 1000000;
  const Real cy = -2000000;
  for (const Case& c : cases) {
    const auto ellipse = std::make_unique<CEllipseItem>();
    ellipse->SetCentre(static_cast<int>(cx), static_cast<int>(cy));
    ellipse->SetSemiAxes(static_cast<int>(c.a), static_cast<int>(c.b));
    ellipse->SetRotation(double(c.rotation));
    ellipse->SetPenWidth(1);
    ellipse->SetColour(0xFF);
    // An elliptic arc of the same ellipse from 10 to 100 degrees in its frame.
    const auto end = [&](Real t) {
      const Real x = c.a * std::cos(t);
      const Real y = c.b * std::sin(t);
      return Pixel{
          static_cast<int>(std::lround(cx + x * std::cos(c.rotation) - y * std::sin(c.rotation))),
          static_cast<int>(std::lround(cy + x * std::sin(c.rotation) + y * std::cos(c.rotation)))};
    };
    const Pixel s = end(10 * kPiL / 180);
    const Pixel e = end(100 * kPiL / 180);
    const auto arc =
        MakeEllipseArc(cx, cy, c.a, c.b, c.rotation, s.first, s.second, e.first, e.second, 1);
    for (int level = kZoomLevelCount - 3; level <= kZoomLevelCount; ++level) {
      for (const Real t : {0.3L, 1.0L, 1.5L}) {
        const Pixel on = end(t);
        const CViewMapping view = ViewAt(level, on.first + 300, on.second - 200);
        const std::string what = std::string(c.name) + ", level " + std::to_string(level) + ", t " +
                                 std::to_string(double(t));
        Fit fit = Measure(*ellipse, view,
                          DeviceOutline(view, cx, cy, c.a, c.b, c.rotation, 0, 2 * kPiL), 1);
        EXPECT_GT(fit.pixels, 100u) << what << ": ellipse";
        ExpectFits(fit, 1, what + ": ellipse");
        fit = Measure(*arc, view, OutlineOf(*arc, view), 1);
        EXPECT_GT(fit.pixels, 100u) << what << ": elliptic arc";
        ExpectFits(fit, 1, what + ": elliptic arc");
      }
    }
  }
  // Circular arcs of 10 m to 100 m radius, a quarter turn from 30 degrees.
  for (const Real r : {10000000.0L, 40000000.0L, 99000000.0L}) {
    auto arc = std::make_unique<CArcItem>();
    const auto at = [&](Real t) {
      return Pixel{static_cast<int>(std::lround(cx + r * std::cos(t))),
                   static_cast<int>(std::lround(cy + r * std::sin(t)))};
    };
    const Pixel s = at(kPiL / 6);
    const Pixel e = at(kPiL / 6 + kPiL / 2);
    arc->SetStart(s.first, s.second);
    arc->SetEnd(e.first, e.second);
    arc->SetAngleFromCentre(double(cx), double(cy));
    arc->Recalculate();
    arc->SetPenWidth(1);
    arc->SetColour(0xFF);
    double ocx = 0;
    double ocy = 0;
    double radius = 0;
    arc->GetCircle(ocx, ocy, radius);
    for (int level = kZoomLevelCount - 3; level <= kZoomLevelCount; ++level) {
      const Pixel on = at(kPiL / 3);
      const CViewMapping view = ViewAt(level, on.first, on.second);
      const Outline outline =
          DeviceOutline(view, ocx, ocy, radius, radius, 0,
                        std::atan2(s.second - ocy, s.first - ocx), arc->GetAngle());
      const Fit fit = Measure(*arc, view, outline, 1);
      const std::string what =
          "arc of radius " + std::to_string(double(r)) + ", level " + std::to_string(level);
      EXPECT_GT(fit.pixels, 100u) << what;
      ExpectFits(fit, 1, what);
    }
  }
}

}  // namespace
