// Curves as a person meets them on the screen: Break of a curve that turns back on itself keeps
// pieces that lie on the curve; a flat turned elliptic arc opened from a file is drawn as
// itself, neither the rest of its ellipse nor a dot, at every zoom; and a turned ellipse tens of
// metres across still shows where the window is zoomed in fully on its outline.
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/mainframe.h"
#include "common/curvereference.h"
#include "document/document.h"
#include "items/geometry.h"
#include "items/viewmapping.h"
#include "platform/drawcontext.h"
#include "program/program_fixture.h"
#include "support/filestatus.h"

namespace zeph::testing {
namespace {

using Real = long double;
constexpr Real kPiL = 3.141592653589793238462643383279502884L;

// An ellipse about (cx, cy) with half-axes a and b, the first turned by rotation, from the
// angle `from` in its own frame over `sweep`: its points, in drawing units.
struct Outline {
  Real cx;
  Real cy;
  Real a;
  Real b;
  Real rotation;
  Real from = 0;
  Real sweep = 2 * kPiL;

  void At(Real t, Real& x, Real& y) const {
    const Real along = a * std::cos(t);
    const Real across = b * std::sin(t);
    x = cx + along * std::cos(rotation) - across * std::sin(rotation);
    y = cy + along * std::sin(rotation) + across * std::cos(rotation);
  }
  DrawingPoint Rounded(Real t) const {
    Real x = 0;
    Real y = 0;
    At(t, x, y);
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
  }
};

struct Fit {
  double stray = 0;      // the farthest a red pixel lies from the outline
  double uncovered = 0;  // the farthest a point of the outline in the window lies from one
  int pixels = 0;
};

class CurvedScreenTest : public ProgramTest {
 protected:
  // The drawing of these items written to a file, then opened with File > Open.
  void OpenDrawingOf(std::vector<DrawItemPtr> items) {
    ASSERT_TRUE(m_folder.isValid());
    const QString path = m_folder.filePath(QStringLiteral("curved.zpd"));
    {
      CZephDoc doc;
      for (DrawItemPtr& item : items) {
        item->SetColour(static_cast<int>(MakeColour(255, 0, 0)));
        if (item->GetType() == kItemLine) item->SetLineStyle(kLineStyleUnbroken);
        item->SetObjectNumber(1);
        ASSERT_EQ(doc.AddItem(item), 1);
      }
      doc.WriteDrawingFile(path);
      ASSERT_EQ(g_fileStatus, kFileOk);
    }
    m_person.Expect(QStringLiteral("the file to open"),
                    [path](QWidget& window) { ChooseFile(window, path); });
    KeyOnFocus(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
    Settle(100);
    ASSERT_EQ(Count(), static_cast<int>(items.size()));
  }

  int Level() { return Window().GetMapping().GetZoomLevel(); }

  // One step of Zoom in, the box put down on the drawing point p.
  void ZoomInOn(DrawingPoint p) {
    Frame().RunCommand(cmd::kViewZoomIn);
    Settle(10);
    MoveTo(&Window(), PixelOf(p));
    Click(PixelOf(p));
    Settle(30);
  }

  // The red pixels of the drawing window against the outline, measured in pixels in the
  // window's own mapping.
  Fit Measure(const Outline& o, double bound) {
    const QImage screen = DrawingScreen();
    const CViewMapping& m = Window().GetMapping();
    const Real scale = m.scaleX;
    const auto device = [&](Real t, Real& x, Real& y) {
      o.At(t, x, y);
      x = (x - m.originX) / scale;
      y = (m.originY - y) / scale;
    };
    const int w = screen.width();
    const int h = screen.height();
    // The outline's points no more than a quarter of a pixel apart where they lie in or near
    // the window, further apart the further outside they lie.
    std::vector<std::pair<double, double>> points;
    const Real speed = std::max(o.a, o.b) / scale;
    for (Real t = 0;;) {
      Real x = 0;
      Real y = 0;
      device(o.from + std::min(t, o.sweep), x, y);
      const Real outside = std::max({-x, x - (w - 1), -y, y - (h - 1), Real(0)});
      if (outside < bound + 2) points.push_back({double(x), double(y)});
      if (t >= o.sweep) break;
      t += std::max(Real(0.25), outside - bound - 2) / std::max(speed, Real(1e-9));
    }
    Fit fit;
    std::vector<double> nearest(static_cast<std::size_t>(w) * h, 1e30);
    const int reach = static_cast<int>(std::ceil(bound)) + 2;
    for (const auto& [px, py] : points) {
      const int x = static_cast<int>(std::lround(px));
      const int y = static_cast<int>(std::lround(py));
      for (int qy = std::max(0, y - reach); qy <= std::min(h - 1, y + reach); ++qy) {
        for (int qx = std::max(0, x - reach); qx <= std::min(w - 1, x + reach); ++qx) {
          double& d = nearest[static_cast<std::size_t>(qy) * w + qx];
          d = std::min(d, std::hypot(qx - px, qy - py));
        }
      }
    }
    const auto red = [&](int x, int y) {
      const QColor c = screen.pixelColor(x, y);
      return c.red() > 160 && c.green() < 100 && c.blue() < 100;
    };
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (!red(x, y)) continue;
        ++fit.pixels;
        fit.stray = std::max(fit.stray, nearest[static_cast<std::size_t>(y) * w + x]);
      }
    }
    for (const auto& [px, py] : points) {
      if (px < bound || px > w - 1 - bound || py < bound || py > h - 1 - bound) continue;
      double near = 1e30;
      const int x = static_cast<int>(std::lround(px));
      const int y = static_cast<int>(std::lround(py));
      for (int qy = y - reach; qy <= y + reach; ++qy) {
        for (int qx = x - reach; qx <= x + reach; ++qx) {
          if (qx >= 0 && qx < w && qy >= 0 && qy < h && red(qx, qy)) {
            near = std::min(near, std::hypot(qx - px, qy - py));
          }
        }
      }
      fit.uncovered = std::max(fit.uncovered, near);
    }
    return fit;
  }

  QTemporaryDir m_folder;
};

// A pen of one pixel: within a pixel and the pen of the outline, beyond the rounding of the
// centre to a whole pixel.
const double kBound = 2 + std::sqrt(0.5);

// The curve (140, 47) (78, 112) (31, 62) (71, 94) mm turns back above the line x = 69 mm, so
// that the rounded crossings lie just beyond a highest or lowest point of the curve. Broken
// there with the Break tool, the first and last pieces kept: each kept curve follows the
// stretch of the curve it came from.
TEST_F(CurvedScreenTest, ACurveBrokenWhereItTurnsKeepsPiecesOnTheCurve) {
  StartProgram();
  CreateDrawing();
  DrawItemPtr curve = CreateItem(kItemBezier);
  curve->SetStart(140000, 47000);
  curve->SetControlPoint(0, 78000.0, 112000.0);
  curve->SetControlPoint(1, 31000.0, 62000.0);
  curve->SetEnd(71000, 94000);
  const CurveReference reference(*curve);
  DrawItemPtr line = CreateItem(kItemLine);
  line->SetStart(69000, 20000);
  line->SetEnd(69000, 130000);
  std::vector<DrawItemPtr> items;
  items.push_back(std::move(curve));
  items.push_back(std::move(line));
  OpenDrawingOf(std::move(items));

  PickTool(kToolBreak);
  // On the curve near its start, the first of its three pieces.
  Real sx = 0;
  Real sy = 0;
  reference.At(0.05L, sx, sy);
  Click(PixelOf({static_cast<int>(sx), static_cast<int>(sy)}));
  ASSERT_NE(Window().IsBreakOffered(), 0) << "no piece offered";
  SaveShot(Frame(), QStringLiteral("curve_break_offered.png"));
  for (const int answer : {kIdPromptNo, kIdPromptYes, kIdPromptNo}) PressPromptButton(answer);
  EXPECT_FALSE(Window().IsBreakOffered());
  SaveShot(Frame(), QStringLiteral("curve_break_kept.png"));

  const std::vector<CDrawItem*> kept = ItemsOfKind(kItemBezier);
  ASSERT_EQ(kept.size(), 2U) << "the first and last pieces should be kept";
  for (const CDrawItem* piece : kept) {
    int ax = 0;
    int ay = 0;
    int bx = 0;
    int by = 0;
    piece->GetStart(ax, ay);
    piece->GetEnd(bx, by);
    const CurveReference own(*piece);
    Real worst = 0;
    for (int i = 0; i <= 40; ++i) {
      Real x = 0;
      Real y = 0;
      own.At(Real(i) / 40, x, y);
      worst = std::max(worst, reference.Off(x, y));
    }
    EXPECT_LE(worst, 2) << "a kept piece from (" << ax << ", " << ay << ") to (" << bx << ", " << by
                        << ") strays from the curve";
    // Each piece ends on the line or at an end of the curve.
    for (const auto& [x, y] : {std::pair{ax, ay}, std::pair{bx, by}}) {
      const bool atEnd = (x == 140000 && y == 47000) || (x == 71000 && y == 94000);
      EXPECT_TRUE(atEnd || std::abs(x - 69000) <= 1) << x << ", " << y;
    }
  }
}

// The arc of 32 degrees round the tip of a 196 x 3.9 mm ellipse turned 1.546 rad, whose two
// sides lie within a pixel of each other until zoomed well in: from the lowest zoom to the
// highest, the window shows the arc and nothing of the rest of its ellipse.
TEST_F(CurvedScreenTest, AFlatTurnedArcIsDrawnAsItselfAtEveryZoom) {
  StartProgram();
  CreateDrawing();
  DrawItemPtr arc = CreateItem(kItemEllipseArc);
  arc->SetCentreExact(200000.37, 150000.61);
  arc->SetRadii(98264, 1939);
  arc->SetRotation(1.546);
  arc->SetStart(202813, 245213);
  arc->SetEnd(201689, 243395);
  std::vector<DrawItemPtr> items;
  items.push_back(std::move(arc));
  OpenDrawingOf(std::move(items));
  // The arc runs counter-clockwise in its ellipse's frame from its start's angle to its end's.
  Outline outline{200000.37L, 150000.61L, 98264, 1939, 1.546L};
  const auto angle = [&](Real x, Real y) {
    const Real dx = x - outline.cx;
    const Real dy = y - outline.cy;
    const Real along = dx * std::cos(outline.rotation) + dy * std::sin(outline.rotation);
    const Real across = -dx * std::sin(outline.rotation) + dy * std::cos(outline.rotation);
    return std::atan2(across / outline.b, along / outline.a);
  };
  outline.from = angle(202813, 245213);
  outline.sweep = angle(201689, 243395) - outline.from;
  if (outline.sweep <= 0) outline.sweep += 2 * kPiL;
  const DrawingPoint middle = outline.Rounded(outline.from + outline.sweep / 2);

  Frame().RunCommand(cmd::kViewFit);
  Settle(30);
  for (int step = 0; step < kZoomLevelCount && Level() > 1; ++step) {
    Frame().RunCommand(cmd::kViewZoomOut);
    Settle(30);
  }
  for (;;) {
    const int level = Level();
    SCOPED_TRACE("zoom level " + std::to_string(level));
    ASSERT_TRUE(Window().rect().contains(PixelOf(middle))) << "lost sight of the arc";
    const Fit fit = Measure(outline, kBound);
    EXPECT_GT(fit.pixels, 0) << "nothing drawn";
    EXPECT_LE(fit.stray, kBound) << "a pixel off the arc (" << fit.pixels << " pixels)";
    EXPECT_LE(fit.uncovered, kBound) << "a stretch of the arc not drawn";
    if (HasFailure()) {
      SaveShot(Window(), QStringLiteral("flat_arc_level_%1.png").arg(level));
      break;
    }
    if (level == kZoomLevelCount) break;
    ZoomInOn(middle);
    ASSERT_EQ(Level(), level + 1) << "Zoom in did not zoom in";
  }
}

// A turned ellipse of 30 x 20 m and an elliptic arc of 25 x 12 m of the same centre and turn,
// zoomed in on a point of each outline to the highest level: still drawn there, on its outline.
TEST_F(CurvedScreenTest, ALargeTurnedEllipseAndArcShowAtTheHighestZoom) {
  StartProgram();
  CreateDrawing();
  const Outline ellipse{1000000, -2000000, 30000000, 20000000, 0.5L};
  Outline arcOutline{1000000, -2000000, 25000000, 12000000, 0.5L};
  arcOutline.from = 10 * kPiL / 180;
  arcOutline.sweep = 90 * kPiL / 180;
  std::vector<DrawItemPtr> items;
  {
    DrawItemPtr e = CreateItem(kItemEllipse);
    e->SetCentre(1000000, -2000000);
    e->SetSemiAxes(30000000, 20000000);
    e->SetRotation(0.5);
    items.push_back(std::move(e));
    DrawItemPtr a = CreateItem(kItemEllipseArc);
    a->SetCentreExact(1000000, -2000000);
    a->SetRadii(25000000, 12000000);
    a->SetRotation(0.5);
    const DrawingPoint s = arcOutline.Rounded(arcOutline.from);
    const DrawingPoint e2 = arcOutline.Rounded(arcOutline.from + arcOutline.sweep);
    a->SetStart(s.x, s.y);
    a->SetEnd(e2.x, e2.y);
    items.push_back(std::move(a));
  }
  OpenDrawingOf(std::move(items));
  struct Case {
    const char* name;
    const Outline* outline;
    Real at;
  };
  for (const Case& c : {Case{"ellipse", &ellipse, 1.0L}, Case{"elliptic arc", &arcOutline, 1.2L}}) {
    SCOPED_TRACE(c.name);
    const DrawingPoint target = c.outline->Rounded(c.at);
    Frame().RunCommand(cmd::kViewFit);
    Settle(30);
    while (Level() < kZoomLevelCount) {
      const int level = Level();
      ASSERT_TRUE(Window().rect().contains(PixelOf(target))) << "lost sight of the outline";
      ZoomInOn(target);
      ASSERT_EQ(Level(), level + 1) << "Zoom in did not zoom in";
    }
    // Only this outline crosses the window here: the other lies metres away.
    const Fit fit = Measure(*c.outline, kBound);
    SaveShot(Window(), QStringLiteral("large_%1_highest_zoom.png")
                           .arg(QString::fromLatin1(c.name).replace(u' ', u'_')));
    EXPECT_GT(fit.pixels, 100) << "nothing drawn at the highest zoom";
    EXPECT_LE(fit.stray, kBound) << "a pixel off the outline";
    EXPECT_LE(fit.uncovered, kBound) << "a stretch of the outline not drawn";
  }
}

}  // namespace
}  // namespace zeph::testing
