/*
 * Builds random drawings and clicks from a single number source for differential tests of the area
 * fill, fills each click several ways and reports any disagreement. CDice gives numbers, first
 * from supplied bytes and then from a mixed state. CMaker turns them into Shape lists, which
 * MakeItem and Build turn into document items, and MakeClicks picks points against the same
 * shapes. FillEveryWay fills a click in a new document, twice in the kept session and once with
 * the plain search, and Difference prints them when they differ. CheckDrawing then runs any extra
 * check per click, such as FloodCheck's comparison with the flood reference.
 */
#include "common/filldifferential.h"

#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <utility>

#include "common/floodreference.h"
#include "document/document.h"
#include "document/fillsearch.h"
#include "items/boundaryloop.h"
#include "items/geometry.h"
#include "platform/platformglobals.h"
#include "platform/presenter.h"
#include "support/log.h"
#include "support/textfile.h"

namespace filldiff {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The drawing's own bounds: a valid point lies within them.
constexpr double kLimitX = 50000000.0;
constexpr double kLimitY = 30000000.0;
// The most cells of the flood reference's fine grid.
constexpr double kMostFloodCells = 4.0e6;

// Steps the state by a fixed amount and mixes it into 64 bits; CDice::Next uses the upper 32 bits
// of the result once the supplied bytes are used up.
std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

int Round(double v) { return static_cast<int>(std::lround(std::clamp(v, -2.0e9, 2.0e9))); }

using Kind = Shape::Kind;

// The shapes of one drawing, made into `d`.
class CMaker {
 public:
  CMaker(CDice& dice, Drawing& d) : m_dice(dice), m_d(d) {}

  // Draws the four flags, then a size class: 0–4 (half the time) gives 4–20 shapes, 5–7 gives
  // 20–80, and 8–9 gives 80–300.
  void Make() {
    m_d.school = m_dice.Chance(50);
    m_d.touching = m_dice.Chance(35);
    m_d.nearlyCoincident = m_dice.Chance(35);
    m_d.edge = m_dice.Chance(15);
    const int size = m_dice.Uniform(0, 9);
    const int count = size < 5   ? m_dice.Uniform(4, 20)
                      : size < 8 ? m_dice.Uniform(20, 80)
                                 : m_dice.Uniform(80, 300);
    // The shapes that touch others, repeat lines nearly or reach the edge come among the rest.
    const int extras = (m_d.touching || m_d.nearlyCoincident || m_d.edge) ? count / 4 : 0;
    // When any flag is set, a quarter of the count is kept back for the extra shapes, with at
    // least two base shapes; for example count 20 with touching gives 15 base shapes and 5 extras.
    const int own = std::max(2, count - extras);
    if (m_d.school) {
      School(own);
    } else {
      Random(own);
    }
    // Tries the kind the dice names and otherwise falls back to the first flag that is set; with
    // no flag set, own equals count and the base shapes already reach it, so this loop does not
    // run.
    while (static_cast<int>(m_d.shapes.size()) < count) {
      const int which = m_dice.Uniform(0, 2);
      if (which == 0 && m_d.touching) {
        Touching();
      } else if (which == 1 && m_d.nearlyCoincident) {
        NearlyCoincident();
      } else if (which == 2 && m_d.edge) {
        ToTheEdge();
      } else if (m_d.touching) {
        Touching();
      } else if (m_d.nearlyCoincident) {
        NearlyCoincident();
      } else {
        ToTheEdge();
      }
    }
    // Shapes are added in groups (a room adds four lines, a door two, the edge frame four), so the
    // list can run past count; resize cuts it to exactly count.
    m_d.shapes.resize(static_cast<std::size_t>(count));
  }

 private:
  // ---- Shapes ----

  void Line(double x1, double y1, double x2, double y2) {
    // Both ends are clamped to the drawing's bounds and rounded to whole units.
    m_d.shapes.push_back(
        {Kind::kLine,
         {Clamp(x1, kLimitX), Clamp(y1, kLimitY), Clamp(x2, kLimitX), Clamp(y2, kLimitY)}});
  }
  void Circle(double cx, double cy, double r) {
    m_d.shapes.push_back({Kind::kCircle, {std::round(cx), std::round(cy), std::round(r)}});
  }
  // An arc about (cx, cy) from the angle `from` through `sweep` (counter-clockwise when
  // positive); its ends are whole units, its centre and radius kept for the shapes that touch
  // it.
  void Arc(double cx, double cy, double r, double from, double sweep) {
    // v holds start x, start y, end x, end y, sweep, then the unrounded centre and radius that
    // Touching, BoxOf and PointOn read from v[5..7].
    const double to = from + sweep;
    m_d.shapes.push_back(
        {Kind::kArc,
         {std::round(cx + r * std::cos(from)), std::round(cy + r * std::sin(from)),
          std::round(cx + r * std::cos(to)), std::round(cy + r * std::sin(to)), sweep, cx, cy, r}});
  }
  void Ellipse(double cx, double cy, double a, double b, double rotation) {
    // v holds centre, semi-axes and rotation; everything except the rotation is rounded.
    m_d.shapes.push_back(
        {Kind::kEllipse, {std::round(cx), std::round(cy), std::round(a), std::round(b), rotation}});
  }
  void EllipseArc(double cx, double cy, double a, double b, double rotation, double from,
                  double to) {
    // Nothing is rounded here; MakeItem rounds only the end points it computes from the angles in
    // v[5] and v[6].
    m_d.shapes.push_back({Kind::kEllipseArc, {cx, cy, a, b, rotation, from, to}});
  }
  void Curve(double sx, double sy, double c1x, double c1y, double c2x, double c2y, double ex,
             double ey) {
    // A curve's crossings are found by sampling it, far slower than the other kinds' (some
    // milliseconds a pair under the sanitizers): past a few, a line between its ends.
    if (m_curves >= kMostCurves) return Line(sx, sy, ex, ey);
    // Counts only the curves actually kept; once kMostCurves (12) have been made, every later call
    // adds a line between the ends instead.
    ++m_curves;
    m_d.shapes.push_back(
        {Kind::kCurve,
         {std::round(sx), std::round(sy), c1x, c1y, c2x, c2y, std::round(ex), std::round(ey)}});
  }
  // Keeps a coordinate within ±limit and rounds it to a whole unit.
  static double Clamp(double v, double limit) { return std::round(std::clamp(v, -limit, limit)); }

  double Angle() { return m_dice.Real(0.0, 2.0 * kPi); }
  double Sweep() {
    // The size lies in [0.1, 2π−0.1), so an arc is never empty and never a full turn; the sign is
    // chosen evenly.
    const double s = m_dice.Real(0.1, 2.0 * kPi - 0.1);
    return m_dice.Chance(50) ? s : -s;
  }

  // ---- School-like: rooms on a grid sharing walls, doors with their leaves, tables ----

  void School(int count) {
    // Grid spacing is 1000 to 10000 units, and the origin is a whole multiple of 1000.
    m_grid = 1000.0 * m_dice.Uniform(1, 10);
    m_x0 = 1000.0 * m_dice.Uniform(0, 300);
    m_y0 = 1000.0 * m_dice.Uniform(0, 200);
    const int columns = m_dice.Uniform(12, 60);
    const int rows = m_dice.Uniform(10, 45);
    // The far corner gives the area that the garden curves' controls and the extra shapes are
    // drawn within.
    m_x1 = m_x0 + columns * m_grid;
    m_y1 = m_y0 + rows * m_grid;
    const auto gx = [&](int c) { return m_x0 + c * m_grid; };
    const auto gy = [&](int r) { return m_y0 + r * m_grid; };
    // lastRight of -1 means no room has been made yet, so the first room is placed freely.
    int lastRight = -1;
    int lastTop = 0;
    int lastBottom = 0;
    while (static_cast<int>(m_d.shapes.size()) < count) {
      const int what = m_dice.Uniform(0, 99);
      if (what < 40) {
        // A room, often against the last one's wall.
        int c0 = m_dice.Uniform(0, columns - 2);
        int r0 = m_dice.Uniform(0, rows - 2);
        // A room joins the last one only when that room's right wall is not on the last column;
        // the new room's left wall then lies on the same grid line as that wall.
        if (lastRight >= 0 && lastRight < columns - 1 && m_dice.Chance(60)) {
          c0 = lastRight;
          // The new room starts either at the last room's bottom row or at a row up to one below
          // its top, so the shared wall overlaps at least part of the old one.
          r0 = m_dice.Chance(50) ? lastBottom : m_dice.Uniform(lastBottom, lastTop - 1);
        }
        // Sizes run from one cell to a third of the grid, and min keeps the far walls on the grid.
        const int c1 = std::min(columns, c0 + m_dice.Uniform(1, std::max(1, columns / 3)));
        const int r1 = std::min(rows, r0 + m_dice.Uniform(1, std::max(1, rows / 3)));
        Line(gx(c0), gy(r0), gx(c1), gy(r0));
        Line(gx(c1), gy(r0), gx(c1), gy(r1));
        Line(gx(c1), gy(r1), gx(c0), gy(r1));
        Line(gx(c0), gy(r1), gx(c0), gy(r0));
        lastRight = c1;
        lastBottom = r0;
        lastTop = r1;
      } else if (what < 55) {
        // A door: its swing as a quarter arc from a hinge, and its leaf.
        const double hx = gx(m_dice.Uniform(0, columns));
        const double hy = gy(m_dice.Uniform(0, rows));
        const double width = m_grid * m_dice.Uniform(1, 3);
        // The swing starts on a quarter turn and sweeps a quarter turn either way.
        const double from = (kPi / 2.0) * m_dice.Uniform(0, 3);
        const double sweep = m_dice.Chance(50) ? kPi / 2.0 : -kPi / 2.0;
        Arc(hx, hy, width, from, sweep);
        const double to = from + sweep;
        // The leaf's far end is rounded the same way as the arc's end, and the hinge is a whole
        // grid point, so the leaf ends exactly where the swing ends.
        Line(hx, hy, std::round(hx + width * std::cos(to)), std::round(hy + width * std::sin(to)));
      } else if (what < 67) {
        // A table: a circle or an ellipse on the grid.
        const double cx = gx(m_dice.Uniform(1, columns - 1));
        const double cy = gy(m_dice.Uniform(1, rows - 1));
        // The radius is a whole number of half cells, for example 500 to 2000 on a 1000 grid.
        const double r = m_grid * m_dice.Uniform(1, 4) / 2.0;
        if (m_dice.Chance(60)) {
          Circle(cx, cy, r);
        } else {
          const double a = r * m_dice.Uniform(11, 20) / 10.0;
          // The first semi-axis is 1.1 to 2 times r; the ellipse is unrotated 70% of the time,
          // otherwise turned by 45°, 90° or 135°.
          Ellipse(cx, cy, a, r, m_dice.Chance(70) ? 0.0 : (kPi / 4.0) * m_dice.Uniform(1, 3));
        }
      } else if (what < 77) {
        // A wall or a path across, from grid point to grid point.
        const double x1 = gx(m_dice.Uniform(0, columns)), y1 = gy(m_dice.Uniform(0, rows));
        const double x2 = gx(m_dice.Uniform(0, columns)), y2 = gy(m_dice.Uniform(0, rows));
        Line(x1, y1, x2, y2);
      } else if (what < 85) {
        // A bed of the garden: a curve between grid points.
        const double sx = gx(m_dice.Uniform(0, columns)), sy = gy(m_dice.Uniform(0, rows));
        // The controls may fall anywhere in the school's area, while the ends stay on grid points.
        const double c1x = m_dice.Real(m_x0, m_x1), c1y = m_dice.Real(m_y0, m_y1);
        const double c2x = m_dice.Real(m_x0, m_x1), c2y = m_dice.Real(m_y0, m_y1);
        const double ex = gx(m_dice.Uniform(0, columns)), ey = gy(m_dice.Uniform(0, rows));
        Curve(sx, sy, c1x, c1y, c2x, c2y, ex, ey);
      } else if (what < 92) {
        // A window: two short lines beside a wall.
        const double x = gx(m_dice.Uniform(0, columns - 1));
        const double y = gy(m_dice.Uniform(0, rows));
        const double w = m_grid * m_dice.Uniform(1, 2);
        // Two parallel lines a quarter cell above and below the grid line, one or two cells long.
        Line(x, y - m_grid / 4.0, x + w, y - m_grid / 4.0);
        Line(x, y + m_grid / 4.0, x + w, y + m_grid / 4.0);
      } else {
        // An arch: an elliptic arc on the grid.
        const double cx = gx(m_dice.Uniform(1, columns - 1));
        const double cy = gy(m_dice.Uniform(1, rows - 1));
        const double a = m_grid * m_dice.Uniform(1, 4);
        const double b = m_grid * m_dice.Uniform(1, 4) / 2.0;
        const double from = (kPi / 2.0) * m_dice.Uniform(0, 3);
        // Starts on a quarter turn and spans one to three quarter turns.
        EllipseArc(cx, cy, a, b, 0.0, from, from + (kPi / 2.0) * m_dice.Uniform(1, 3));
      }
    }
  }

  // ---- Random: every kind anywhere, of any size ----

  void Random(int count) {
    // extent runs from 10^3.5 (about 3162) to 10^7.5 (about 3.2e7), and the centre is chosen so
    // the box stays inside the drawing's bounds.
    const double extent = std::pow(10.0, m_dice.Real(3.5, 7.5));
    const double cx = m_dice.Real(-kLimitX + extent, kLimitX - extent);
    const double cy = m_dice.Real(-kLimitY + extent / 2, kLimitY - extent / 2);
    m_x0 = std::max(-kLimitX, cx - extent);
    m_x1 = std::min(kLimitX, cx + extent);
    m_y0 = std::max(-kLimitY, cy - extent / 2);
    m_y1 = std::min(kLimitY, cy + extent / 2);
    // The grid here only sizes the extra shapes and the edge lines; it is a twentieth of the
    // extent.
    m_grid = extent / 20.0;
    const auto px = [&] { return m_dice.Real(m_x0, m_x1); };
    const auto py = [&] { return m_dice.Real(m_y0, m_y1); };
    // Shape sizes run from about 0.3% to 50% of the extent (10^-2.5 to 10^-0.3).
    const auto size = [&] { return extent * std::pow(10.0, m_dice.Real(-2.5, -0.3)); };
    while (static_cast<int>(m_d.shapes.size()) < count) {
      const int what = m_dice.Uniform(0, 99);
      if (what < 40) {
        // Named locals fix the order in which the dice are drawn; the order in which a call's
        // arguments are evaluated is unspecified, so drawing them inside the call could change the
        // drawing from one compiler to another.
        const double x1 = px(), y1 = py(), x2 = px(), y2 = py();
        Line(x1, y1, x2, y2);
      } else if (what < 52) {
        const double x = px(), y = py();
        Circle(x, y, size());
      } else if (what < 64) {
        const double x = px(), y = py(), r = size(), from = Angle();
        Arc(x, y, r, from, Sweep());
      } else if (what < 74) {
        const double a = size();
        // The second semi-axis is 5% to 100% of the first.
        const double x = px(), y = py(), b = a * m_dice.Real(0.05, 1.0);
        Ellipse(x, y, a, b, m_dice.Chance(50) ? 0.0 : Angle());
      } else if (what < 84) {
        const double a = size();
        const double from = Angle();
        // Here the second axis may be up to 1.5 times the first, so it can be the longer one.
        const double x = px(), y = py(), b = a * m_dice.Real(0.05, 1.5);
        const double turn = m_dice.Chance(50) ? 0.0 : Angle();
        EllipseArc(x, y, a, b, turn, from, from + m_dice.Real(0.2, 2.0 * kPi - 0.2));
      } else {
        // A curve as large as a sheet at most: one sampled every millimetre, as the curves'
        // crossings are found, costs its length squared against another.
        const double reach = std::min(size(), kLargestCurve);
        const double x = px();
        const double y = py();
        // Both controls and the end lie within reach of the start on each axis.
        const auto near = [&](double v) { return v + m_dice.Real(-reach, reach); };
        const double c1x = near(x), c1y = near(y), c2x = near(x), c2y = near(y);
        const double ex = near(x), ey = near(y);
        Curve(x, y, c1x, c1y, c2x, c2y, ex, ey);
      }
    }
  }

  // ---- Shapes made against the others ----

  const Shape* Pick() {
    // Returns null when there are no shapes; otherwise any shape, with each equally likely.
    if (m_d.shapes.empty()) return nullptr;
    return &m_d.shapes[static_cast<std::size_t>(
        m_dice.Uniform(0, static_cast<int>(m_d.shapes.size()) - 1))];
  }

  // A shape that touches another: a circle or an ellipse resting on a line, a circle beside
  // or inside a circle, a line tangent to a round shape, a line from a point on another.
  void Touching() {
    const Shape* s = Pick();
    // With nothing to touch, Random(1) adds a shape, which also sets up a new random area and
    // grid.
    if (s == nullptr) return Random(1);
    // A copy, because the push_back in Line or Circle can reallocate shapes and leave s dangling.
    const Shape shape = *s;
    const double r = m_grid * m_dice.Real(0.3, 3.0);
    switch (shape.kind) {
      case Kind::kLine: {
        const double t = m_dice.Real(0.0, 1.0);
        const double dx = shape.v[2] - shape.v[0];
        const double dy = shape.v[3] - shape.v[1];
        const double length = std::hypot(dx, dy);
        // A zero-length line gets a circle at its start instead; the negated test also catches
        // NaN.
        if (!(length > 0.0)) return Circle(shape.v[0], shape.v[1], r);
        const double px = shape.v[0] + t * dx;
        const double py = shape.v[1] + t * dy;
        const double side = m_dice.Chance(50) ? 1.0 : -1.0;
        // The unit normal of the line, pointing to the side the dice chose.
        const double nx = -dy / length * side;
        const double ny = dx / length * side;
        const int how = m_dice.Uniform(0, 2);
        // The circle's centre is r along the normal from the point, so it touches the line there.
        if (how == 0) return Circle(px + nx * r, py + ny * r, r);
        if (how == 1) {
          // Resting on the line with its second axis across it.
          const double a = r * m_dice.Real(1.1, 3.0);
          // The first axis follows the line and the second, of length r, stands across it; with
          // the centre r off the line, the ellipse touches it at the point.
          return Ellipse(px + nx * r, py + ny * r, a, r, std::atan2(dy, dx));
        }
        // The line starts on the other line and ends about 3r out along the normal, shifted by
        // separate amounts along x and y, so it is seldom exactly square to it.
        const double along1 = m_dice.Real(-r, r), along2 = m_dice.Real(-r, r);
        return Line(px, py, px + nx * r * 3.0 + dx / length * along1,
                    py + ny * r * 3.0 + dy / length * along2);
      }
      case Kind::kCircle:
      case Kind::kArc: {
        // A circle keeps centre and radius in v[0..2] and an arc in v[5..7]; for an arc, the
        // touching point may fall outside the part it draws.
        const double cx = shape.kind == Kind::kCircle ? shape.v[0] : shape.v[5];
        const double cy = shape.kind == Kind::kCircle ? shape.v[1] : shape.v[6];
        const double radius = shape.kind == Kind::kCircle ? shape.v[2] : shape.v[7];
        const double a = Angle();
        const double ux = std::cos(a);
        const double uy = std::sin(a);
        const int how = m_dice.Uniform(0, 2);
        // An outside circle whose centre lies radius + r away touches the shape at angle a.
        if (how == 0) return Circle(cx + (radius + r) * ux, cy + (radius + r) * uy, r);
        // An inside circle needs r < radius; when it is larger, the case falls through to the
        // tangent line.
        if (how == 1 && r < radius)
          return Circle(cx + (radius - r) * ux, cy + (radius - r) * uy, r);
        // A tangent line through the point at angle a.
        const double tx = cx + radius * ux;
        const double ty = cy + radius * uy;
        const double half = radius * m_dice.Real(0.2, 2.0);
        // The line runs at right angles to (ux, uy) through the touching point, with 0.2 to 2
        // radii on each side.
        return Line(tx - uy * half, ty + ux * half, tx + uy * half, ty - ux * half);
      }
      case Kind::kEllipse:
      case Kind::kEllipseArc: {
        // A tangent line at a point of the ellipse.
        const double t = Angle();
        // Both ellipse kinds keep centre, semi-axes and rotation in v[0..4], so the point at
        // parameter t is the rotated (a cos t, b sin t).
        const double c = std::cos(shape.v[4]);
        const double sn = std::sin(shape.v[4]);
        const double ex = shape.v[2] * std::cos(t);
        const double ey = shape.v[3] * std::sin(t);
        const double px = shape.v[0] + ex * c - ey * sn;
        const double py = shape.v[1] + ex * sn + ey * c;
        // The derivative of that point with respect to t gives the tangent direction.
        const double dx = -shape.v[2] * std::sin(t) * c - shape.v[3] * std::cos(t) * sn;
        const double dy = -shape.v[2] * std::sin(t) * sn + shape.v[3] * std::cos(t) * c;
        const double length = std::hypot(dx, dy);
        if (!(length > 0.0)) return Circle(px, py, r);
        // Scaling by 2r/length makes the line reach 2r either way along the tangent.
        const double half = r * 2.0 / length;
        return Line(px - dx * half, py - dy * half, px + dx * half, py + dy * half);
      }
      case Kind::kCurve:
        // From its end, on into the drawing.
        {
          const double ox = m_dice.Real(-4.0, 4.0) * r, oy = m_dice.Real(-4.0, 4.0) * r;
          // Runs from the curve's end point by up to 4r on each axis.
          return Line(shape.v[6], shape.v[7], shape.v[6] + ox, shape.v[7] + oy);
        }
    }
  }

  // A line that nearly repeats another: the same, turned round, a unit or three beside it,
  // turned by a unit or four at one end, a piece of it running on past an end, or from its end
  // nearly along it.
  void NearlyCoincident() {
    // Indices of the lines made so far; the chosen one is copied at the next step because Line
    // pushes onto the same vector.
    std::vector<std::size_t> lines;
    for (std::size_t k = 0; k < m_d.shapes.size(); ++k) {
      if (m_d.shapes[k].kind == Kind::kLine) lines.push_back(k);
    }
    if (lines.empty()) {
      const double x1 = m_dice.Real(m_x0, m_x1), y1 = m_dice.Real(m_y0, m_y1);
      const double x2 = m_dice.Real(m_x0, m_x1), y2 = m_dice.Real(m_y0, m_y1);
      return Line(x1, y1, x2, y2);
    }
    const Shape line = m_d.shapes[lines[static_cast<std::size_t>(
        m_dice.Uniform(0, static_cast<int>(lines.size()) - 1))]];
    const double x1 = line.v[0];
    const double y1 = line.v[1];
    const double x2 = line.v[2];
    const double y2 = line.v[3];
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    // Lengths below one unit count as one so the normal never divides by zero; a zero-length line
    // then has a zero normal and stays in place.
    const double length = std::max(1.0, std::hypot(dx, dy));
    const double nx = -dy / length;
    const double ny = dx / length;
    // The sideways distance is 1 to 3 whole units, on either side.
    const double apart = m_dice.Uniform(1, 3);
    const double off = apart * (m_dice.Chance(50) ? 1.0 : -1.0);
    switch (m_dice.Uniform(0, 5)) {
      case 0:
        return Line(x1, y1, x2, y2);
      case 1:
        return Line(x2, y2, x1, y1);
      case 2:
        return Line(x1 + nx * off, y1 + ny * off, x2 + nx * off, y2 + ny * off);
      case 3: {
        // Only the far end moves, by off times 1 or 2 on each axis separately, so the line turns
        // about its start by a few units.
        const double across = m_dice.Uniform(1, 2), up = m_dice.Uniform(1, 2);
        return Line(x1, y1, x2 + nx * off * across, y2 + ny * off * up);
      }
      case 4: {
        // The piece runs from t0 to t1 of the line; for example t0 = −0.2 and t1 = 1.2 overlap the
        // whole line with 0.2 of its length extra at each end.
        const double t0 = m_dice.Real(-0.5, 0.8);
        const double t1 = m_dice.Real(t0 + 0.1, 1.5);
        return Line(x1 + t0 * dx, y1 + t0 * dy, x2 + (t1 - 1.0) * dx, y2 + (t1 - 1.0) * dy);
      }
      default: {
        // Starts at the far end and runs on for 0.3 to 1 of the line's length, shifted sideways by
        // off.
        const double t = m_dice.Real(0.3, 1.0);
        return Line(x2, y2, x2 + t * dx + nx * off, y2 + t * dy + ny * off);
      }
    }
  }

  // An item reaching the drawing's edge: a line out to it, a circle against it, or the edge
  // drawn round.
  void ToTheEdge() {
    const double x = m_dice.Real(m_x0, m_x1);
    const double y = m_dice.Real(m_y0, m_y1);
    switch (m_dice.Uniform(0, 3)) {
      case 0: {
        // A nearly level line from a point in the area to the left or right bound; Line clamps the
        // y it ends at.
        const double ex = m_dice.Chance(50) ? kLimitX : -kLimitX;
        return Line(x, y, ex, y + m_dice.Real(-m_grid, m_grid));
      }
      case 1: {
        const double ex = x + m_dice.Real(-m_grid, m_grid);
        return Line(x, y, ex, m_dice.Chance(50) ? kLimitY : -kLimitY);
      }
      case 2: {
        const double r = m_grid * m_dice.Real(0.5, 4.0);
        // The circle's centre lies r inside the left or right bound, so its side meets that bound.
        return Circle(m_dice.Chance(50) ? kLimitX - r : -kLimitX + r, y, r);
      }
      default:
        // A rectangle along the drawing's four bounds.
        Line(-kLimitX, -kLimitY, kLimitX, -kLimitY);
        Line(kLimitX, -kLimitY, kLimitX, kLimitY);
        Line(kLimitX, kLimitY, -kLimitX, kLimitY);
        return Line(-kLimitX, kLimitY, -kLimitX, -kLimitY);
    }
  }

  static constexpr int kMostCurves = 12;
  static constexpr double kLargestCurve = 300000.0;

  CDice& m_dice;
  Drawing& m_d;
  int m_curves = 0;
  // Starting values only; School or Random sets the grid and area before any extra shape uses
  // them.
  double m_grid = 1000.0;
  double m_x0 = 0.0;
  double m_y0 = 0.0;
  double m_x1 = 100000.0;
  double m_y1 = 100000.0;
};

// The box of the drawing's shapes (a curve's with its controls).
void BoxOf(const Drawing& drawing, double& x0, double& y0, double& x1, double& y1) {
  // Starts inverted so the first point sets every side; after the loop, x0 > x1 means there were
  // no shapes, and the box becomes all zero.
  x0 = y0 = 1e300;
  x1 = y1 = -1e300;
  const auto add = [&](double x, double y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  };
  for (const Shape& s : drawing.shapes) {
    switch (s.kind) {
      case Kind::kLine:
        add(s.v[0], s.v[1]), add(s.v[2], s.v[3]);
        break;
      case Kind::kCircle:
        add(s.v[0] - s.v[2], s.v[1] - s.v[2]), add(s.v[0] + s.v[2], s.v[1] + s.v[2]);
        break;
      case Kind::kArc:
        // An arc counts its whole circle, from the unrounded centre and radius in v[5..7].
        add(s.v[5] - s.v[7], s.v[6] - s.v[7]), add(s.v[5] + s.v[7], s.v[6] + s.v[7]);
        break;
      case Kind::kEllipse:
      case Kind::kEllipseArc: {
        // A square with half-side equal to the larger semi-axis holds the ellipse at any rotation.
        const double a = std::max(std::abs(s.v[2]), std::abs(s.v[3]));
        add(s.v[0] - a, s.v[1] - a), add(s.v[0] + a, s.v[1] + a);
        break;
      }
      case Kind::kCurve:
        // A curve lies within the hull of its four points, so a box around them holds it.
        for (std::size_t k = 0; k < 8; k += 2) add(s.v[k], s.v[k + 1]);
        break;
    }
  }
  if (x0 > x1) x0 = y0 = x1 = y1 = 0.0;
}

// A point on the shape.
void PointOn(const Shape& s, double t, double& x, double& y) {
  switch (s.kind) {
    case Kind::kLine:
      // t runs from 0 to 1, from start to end along a line and over one full turn on the round
      // kinds.
      x = s.v[0] + t * (s.v[2] - s.v[0]);
      y = s.v[1] + t * (s.v[3] - s.v[1]);
      return;
    case Kind::kCircle:
      x = s.v[0] + s.v[2] * std::cos(t * 2.0 * kPi);
      y = s.v[1] + s.v[2] * std::sin(t * 2.0 * kPi);
      return;
    case Kind::kArc:
      // An arc and an ellipse arc give points on their whole circle or ellipse, not only on the
      // drawn part.
      x = s.v[5] + s.v[7] * std::cos(t * 2.0 * kPi);
      y = s.v[6] + s.v[7] * std::sin(t * 2.0 * kPi);
      return;
    case Kind::kEllipse:
    case Kind::kEllipseArc: {
      const double a = s.v[2] * std::cos(t * 2.0 * kPi);
      const double b = s.v[3] * std::sin(t * 2.0 * kPi);
      x = s.v[0] + a * std::cos(s.v[4]) - b * std::sin(s.v[4]);
      y = s.v[1] + a * std::sin(s.v[4]) + b * std::cos(s.v[4]);
      return;
    }
    case Kind::kCurve: {
      const double u = 1.0 - t;
      // The cubic in Bernstein form, with controls v[2..5] between the ends v[0..1] and v[6..7].
      x = u * u * u * s.v[0] + 3 * u * u * t * s.v[2] + 3 * u * t * t * s.v[4] + t * t * t * s.v[6];
      y = u * u * u * s.v[1] + 3 * u * u * t * s.v[3] + 3 * u * t * t * s.v[5] + t * t * t * s.v[7];
      return;
    }
  }
}

// The loops of a fill as the drawing file writes them.
std::string LoopsAsWritten(const CDrawItem* fill) {
  // "none" stands for no fill, and also for a fill without an outer boundary.
  if (fill == nullptr || fill->GetBoundary() == nullptr) return "none";
  // One path per process, made once, so test processes running side by side do not write over each
  // other's file.
  static const QString path = QDir::tempPath() + QStringLiteral("/filldiff-%1.txt").arg(::getpid());
  CTextFileWriter writer;
  // Any return from Open other than 1 is treated as failure.
  if (writer.Open(path) != 1) return "(the loops could not be written)";
  // The outer boundary is written first, then each hole in order; a null hole is skipped.
  fill->GetBoundary()->Write(writer);
  for (int h = 0; h < fill->GetHoleCount(); ++h) {
    if (const CBoundaryLoop* hole = fill->GetHole(h)) hole->Write(writer);
  }
  writer.Close();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "(the loops could not be read)";
  const QByteArray bytes = file.readAll();
  file.close();
  QFile::remove(path);
  return bytes.toStdString();
}

// Records the message boxes shown while it is installed.
class CRecordingPresenter final : public zeph::IPresenter {
 public:
  // Saves the presenter that was installed and restores it in the destructor, so installs can
  // nest.
  CRecordingPresenter() : m_previous(zeph::g_presenter) { zeph::SetPresenter(this); }
  ~CRecordingPresenter() override { zeph::SetPresenter(m_previous); }
  CRecordingPresenter(const CRecordingPresenter&) = delete;
  CRecordingPresenter& operator=(const CRecordingPresenter&) = delete;

  int ShowMessageBox(const QString& text, const QString&, unsigned style) override {
    m_shown += text.toStdString() + "\n";
    // Nothing is shown: the text is recorded, and the call answers with the button that
    // zeph::FirstButtonOf picks for the style.
    return zeph::FirstButtonOf(style);
  }
  const std::string& Shown() const { return m_shown; }

 private:
  zeph::IPresenter* m_previous;
  std::string m_shown;
};

// Sets the search's switches for a while, and puts the shipped ones back.
class CSearchSwitches {
 public:
  // kShipped turns on every shipped refinement; otherwise the plain search runs with all of them
  // off.
  explicit CSearchSwitches(Search search) { Set(search == Search::kShipped); }
  // The destructor always restores the shipped settings, not whatever was set before.
  ~CSearchSwitches() { Set(true); }
  CSearchSwitches(const CSearchSwitches&) = delete;
  CSearchSwitches& operator=(const CSearchSwitches&) = delete;

 private:
  static void Set(bool shipped) {
    // The plain switch is always the opposite of the other six.
    SetPlainFillSearchForTest(!shipped);
    SetKeptCrossingsForTest(shipped);
    SetLazyContinuationsForTest(shipped);
    SetPassingAwayFromOuterForTest(shipped);
    SetPassingBehindForTest(shipped);
    SetKeptAnglesForTest(shipped);
    SetPassingPastMarksForTest(shipped);
  }
};

// A fill's outcome on one line: the loops' lines and the messages' run on.
std::string Named(const char* name, const FillOutcome& fill) {
  std::string text = std::string(name) + ": " + fill.loops;
  if (!fill.messages.empty()) text += " message " + fill.messages;
  std::string line;
  for (const char c : text) {
    if (c == '\r') continue;
    // Carriage returns are dropped and line feeds become spaces, so "a\r\nb" becomes "a b" and
    // each outcome takes one line of the report.
    line += c == '\n' ? ' ' : c;
  }
  return line + "\n";
}

}  // namespace

// ---- Dice ----

CDice::CDice(std::uint64_t seed) : m_state(seed) {}

CDice::CDice(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {
  // Once the bytes run out, the generator goes on from all of them.
  std::uint64_t hash = 1469598103934665603ULL;
  // Each byte is XORed in and then multiplied, so the seed depends on every byte and its place.
  for (std::size_t k = 0; k < size; ++k) hash = (hash ^ data[k]) * 1099511628211ULL;
  m_state = hash;
}

std::uint32_t CDice::Next() {
  // Reads four bytes at a time, low byte first, while four remain; a tail of one to three bytes
  // only affects the hash.
  if (m_at + 4 <= m_size) {
    const std::uint8_t* p = m_data + m_at;
    m_at += 4;
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  }
  // The upper half of the mixed 64-bit value.
  return static_cast<std::uint32_t>(SplitMix(m_state) >> 32);
}

int CDice::Uniform(int lo, int hi) {
  // An empty or single-value range gives lo without using a number.
  if (hi <= lo) return lo;
  // The span is computed in 64 bits so hi − lo + 1 cannot overflow, even over the full int range;
  // for example Uniform(0, 9) returns Next() % 10.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo + 1);
  return static_cast<int>(lo + static_cast<std::int64_t>(Next() % span));
}

double CDice::Real(double lo, double hi) {
  // Dividing by 2^32 gives a fraction in [0, 1), so the result lies in [lo, hi); for example
  // Next() = 2^31 gives the midpoint.
  return lo + (hi - lo) * (static_cast<double>(Next()) / 4294967296.0);
}

// ---- Drawings and clicks ----

Drawing MakeDrawing(CDice& dice) {
  Drawing d;
  CMaker(dice, d).Make();
  return d;
}

std::vector<Click> MakeClicks(CDice& dice, const Drawing& drawing, int count) {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  BoxOf(drawing, x0, y0, x1, y1);
  // The margin is at least 100 units, or 5% of the box's longer side.
  const double margin = std::max(100.0, 0.05 * std::max(x1 - x0, y1 - y0));
  // Round shapes are all kinds except lines and curves; they have a centre to click towards.
  std::vector<const Shape*> round;
  for (const Shape& s : drawing.shapes) {
    if (s.kind != Kind::kLine && s.kind != Kind::kCurve) round.push_back(&s);
  }
  // Returns a reference to a random element; every caller first makes sure its list is not empty.
  const auto pick = [&](const auto& list) -> const auto& {
    return list[static_cast<std::size_t>(dice.Uniform(0, static_cast<int>(list.size()) - 1))];
  };
  std::vector<Click> clicks;
  for (int k = 0; k < count; ++k) {
    double x = 0;
    double y = 0;
    const int how = dice.Uniform(0, 99);
    // Repeating an earlier click (10%) tests a second fill at the same point in the session.
    if (how < 10 && !clicks.empty()) {
      clicks.push_back(pick(clicks));
      continue;
    }
    // Clicks fall anywhere in the box plus margin: how below 40 (30%, plus the repeats when no
    // click exists yet), or every time when there are no shapes.
    if (how < 40 || drawing.shapes.empty()) {
      x = dice.Real(x0 - margin, x1 + margin);
      y = dice.Real(y0 - margin, y1 + margin);
    } else if (how < 65) {
      // Beside an item, a little way off it.
      PointOn(pick(drawing.shapes), dice.Real(0.0, 1.0), x, y);
      const double a = dice.Real(0.0, 2.0 * kPi);
      // The distance is log-uniform, from 1 to the margin, or to 10 when the margin is smaller.
      const double off = std::pow(10.0, dice.Real(0.0, std::log10(std::max(10.0, margin))));
      x += off * std::cos(a);
      y += off * std::sin(a);
    } else if (how < 90 && !round.empty()) {
      // Inside a round shape, somewhere between its middle and its outline.
      const Shape& s = *pick(round);
      double ox = 0;
      double oy = 0;
      PointOn(s, dice.Real(0.0, 1.0), ox, oy);
      // The centre is v[5..6] for an arc and v[0..1] for circles and both ellipse kinds.
      const double cx = s.kind == Kind::kArc ? s.v[5] : s.v[0];
      const double cy = s.kind == Kind::kArc ? s.v[6] : s.v[1];
      // The click lies at up to 95% of the way from the centre to a point on the outline.
      const double t = dice.Real(0.0, 0.95);
      x = cx + t * (ox - cx);
      y = cy + t * (oy - cy);
    } else {
      // Near the drawing's edge.
      x = dice.Chance(50) ? kLimitX - dice.Real(1.0, margin) : dice.Real(x0, x1);
      y = dice.Chance(50) ? -kLimitY + dice.Real(1.0, margin) : dice.Real(y0, y1);
    }
    // Clamping to the bounds before Round keeps every click within the drawing.
    clicks.push_back(
        {Round(std::clamp(x, -kLimitX, kLimitX)), Round(std::clamp(y, -kLimitY, kLimitY))});
  }
  return clicks;
}

DrawItemPtr MakeItem(const Shape& s) {
  // Rounds a value in v to whole units for the setters that take ints.
  const auto i = [&](std::size_t k) { return Round(s.v[k]); };
  DrawItemPtr item;
  switch (s.kind) {
    case Kind::kLine:
      item = CreateItem(kItemLine);
      item->SetStart(i(0), i(1));
      item->SetEnd(i(2), i(3));
      item->SetLineStyle(kLineStyleUnbroken);
      break;
    case Kind::kCircle:
      item = CreateItem(kItemCircle);
      item->SetCentre(i(0), i(1));
      item->SetRadius(i(2));
      break;
    case Kind::kArc:
      item = CreateItem(kItemArc);
      item->SetStart(i(0), i(1));
      item->SetEnd(i(2), i(3));
      item->SetAngle(s.v[4]);
      // Recalculate runs once start, end and angle are all set.
      item->Recalculate();
      break;
    case Kind::kEllipse:
      item = CreateItem(kItemEllipse);
      item->SetCentre(i(0), i(1));
      item->SetSemiAxes(i(2), i(3));
      item->SetRotation(s.v[4]);
      break;
    case Kind::kEllipseArc: {
      item = CreateItem(kItemEllipseArc);
      // The centre and radii are set exactly, while the ends are the points at angles v[5] and
      // v[6], rounded to whole units.
      item->SetCentreExact(s.v[0], s.v[1]);
      item->SetRadii(s.v[2], s.v[3]);
      item->SetRotation(s.v[4]);
      const auto at = [&](double t, int& x, int& y) {
        const double a = s.v[2] * std::cos(t);
        const double b = s.v[3] * std::sin(t);
        x = Round(s.v[0] + a * std::cos(s.v[4]) - b * std::sin(s.v[4]));
        y = Round(s.v[1] + a * std::sin(s.v[4]) + b * std::cos(s.v[4]));
      };
      int sx = 0, sy = 0, ex = 0, ey = 0;
      at(s.v[5], sx, sy);
      at(s.v[6], ex, ey);
      item->SetStart(sx, sy);
      item->SetEnd(ex, ey);
      break;
    }
    case Kind::kCurve:
      item = CreateItem(kItemBezier);
      item->SetStart(i(0), i(1));
      item->SetEnd(i(6), i(7));
      // Control points keep their unrounded values, unlike the ends.
      item->SetControlPoint(0, s.v[2], s.v[3]);
      item->SetControlPoint(1, s.v[4], s.v[5]);
      break;
  }
  return item;
}

int Build(CZephDoc& doc, const Drawing& drawing) {
  int taken = 0;
  for (const Shape& s : drawing.shapes) {
    DrawItemPtr item = MakeItem(s);
    // Counts only the items that AddItem answers with 1; the others are not counted.
    if (item && doc.AddItem(item) == 1) ++taken;
  }
  return taken;
}

std::string Describe(const Drawing& drawing) {
  // Indexed by the Kind's integer value.
  static const char* const kNames[] = {"line", "circle", "arc", "ellipse", "ellipse-arc", "curve"};
  std::string text = std::string(drawing.school ? "school" : "random") +
                     (drawing.touching ? ", touching" : "") +
                     (drawing.nearlyCoincident ? ", nearly coincident lines" : "") +
                     (drawing.edge ? ", reaching the edge" : "") + ", " +
                     std::to_string(drawing.shapes.size()) + " shapes:\n";
  char number[40];
  for (const Shape& s : drawing.shapes) {
    text += kNames[static_cast<int>(s.kind)];
    for (const double v : s.v) {
      // %.17g prints enough digits for every double to read back the same.
      std::snprintf(number, sizeof number, " %.17g", v);
      text += number;
    }
    text += "\n";
  }
  return text;
}

// ---- Fills ----

FillOutcome FillAt(CZephDoc& doc, Click click, Search search) {
  FillOutcome outcome;
  {
    const CRecordingPresenter presenter;
    const CSearchSwitches switches(search);
    outcome.fill = doc.FillAreaAtPoint(click.x, click.y);
    outcome.messages = presenter.Shown();
  }
  outcome.loops = LoopsAsWritten(outcome.fill.get());
  return outcome;
}

CDrawingRun::CDrawingRun(const Drawing& drawing)
    : m_drawing(drawing), m_session(std::make_unique<CZephDoc>()) {
  // The session document is built once; each click's session fills run in it one after another.
  Build(*m_session, m_drawing);
}

CDrawingRun::~CDrawingRun() = default;

ClickFills CDrawingRun::FillEveryWay(Click click) {
  ClickFills fills;
  {
    // A new document per click gives a fill untouched by earlier clicks, for comparison with the
    // session's.
    CZephDoc fresh;
    Build(fresh, m_drawing);
    fills.fresh = FillAt(fresh, click, Search::kShipped);
  }
  // The order matters: "again" repeats the session fill straight after the first one, and the
  // plain search runs last in the same document.
  fills.session = FillAt(*m_session, click, Search::kShipped);
  fills.again = FillAt(*m_session, click, Search::kShipped);
  fills.plain = FillAt(*m_session, click, Search::kPlain);
  return fills;
}

std::string CDrawingRun::Difference(const ClickFills& fills) {
  // Returns an empty string only when all four outcomes compare equal.
  if (fills.fresh == fills.session && fills.session == fills.again && fills.again == fills.plain)
    return {};
  return Named("shipped, new document", fills.fresh) +
         Named("shipped, after the drawing's earlier clicks", fills.session) +
         Named("shipped, again", fills.again) + Named("plain search", fills.plain);
}

std::string CheckDrawing(CDice& dice, int clicks, const DrawingCheck& extra, Counts& counts) {
  // The drawing and then the clicks draw from the same dice, so the same seed or bytes give the
  // same run.
  const Drawing drawing = MakeDrawing(dice);
  const std::vector<Click> points = MakeClicks(dice, drawing, clicks);
  CDrawingRun run(drawing);
  ++counts.drawings;
  counts.items += run.Session().GetItemCount();
  // The extra check is set up once per drawing, on the session document as first built.
  const ClickCheck check = extra ? extra(drawing, run.Session()) : ClickCheck();
  for (std::size_t k = 0; k < points.size(); ++k) {
    const Click click = points[k];
    // Compares g_glitchCount before and after all four fills to count the clicks that raised a
    // glitch.
    const int glitches = g_glitchCount;
    const ClickFills fills = run.FillEveryWay(click);
    ++counts.clicks;
    if (g_glitchCount != glitches) ++counts.glitched;
    // Only the fill in the new document is counted, as a fill or as a refusal when it showed a
    // message.
    if (fills.fresh.fill) {
      ++counts.fills;
    } else if (!fills.fresh.messages.empty()) {
      ++counts.refusals;
    }
    std::string difference = CDrawingRun::Difference(fills);
    // The extra check runs only when all four fills agree.
    if (difference.empty() && check) difference = check(click, fills);
    if (!difference.empty()) {
      // Stops at the first click that differs, numbering clicks from 1 and ending with the whole
      // drawing.
      return "click " + std::to_string(k + 1) + " of " + std::to_string(points.size()) + " at (" +
             std::to_string(click.x) + ", " + std::to_string(click.y) + "):\n" + difference +
             "the drawing: " + Describe(drawing);
    }
  }
  return {};
}

std::string Describe(const Counts& counts) {
  char text[400];
  // The text is cut at 400 characters if it runs longer.
  std::snprintf(text, sizeof text,
                "%lld drawings of %lld items, %lld clicks: %lld fills, %lld refused, %lld with "
                "glitches; flood reference: %lld drawings (%lld with no near miss), %lld clicks "
                "judged, %lld discounted by a near miss",
                static_cast<long long>(counts.drawings), static_cast<long long>(counts.items),
                static_cast<long long>(counts.clicks), static_cast<long long>(counts.fills),
                static_cast<long long>(counts.refusals), static_cast<long long>(counts.glitched),
                static_cast<long long>(counts.floodDrawings),
                static_cast<long long>(counts.gapless), static_cast<long long>(counts.judged),
                static_cast<long long>(counts.discounted));
  return text;
}

DrawingCheck FloodCheck(Counts& counts) {
  return [&counts](const Drawing& drawing, CZephDoc& session) -> ClickCheck {
    // The grids cover the outlines' box: a drawing spread wider (one reaching the drawing's
    // edge, most of the large random ones) would take too many cells.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    BoxOf(drawing, x0, y0, x1, y1);
    // The box is widened by eight coarse cells before the fine cells are counted.
    const double margin = 8 * floodref::kCoarseCell;
    const double cells =
        (x1 - x0 + margin) / floodref::kFineCell * ((y1 - y0 + margin) / floodref::kFineCell);
    // The negated test also turns down a NaN count; a drawing that is turned down gets no flood
    // check.
    if (!(cells <= kMostFloodCells)) return {};
    auto reference = std::make_shared<floodref::CFloodReference>(session);
    ++counts.floodDrawings;
    // A drawing counts as gapless when the reference finds no near miss and is not crowded.
    if (reference->GetNearMisses().empty() && !reference->IsCrowded()) ++counts.gapless;
    return [&counts, reference](Click click, const ClickFills& fills) -> std::string {
      // Seeded from the click's coordinates, so judging the same click gives the same result.
      std::mt19937 random(static_cast<std::uint32_t>(click.x) * 2654435761U ^
                          static_cast<std::uint32_t>(click.y));
      const floodref::Verdict v =
          reference->Judge(click.x, click.y, fills.session.fill.get(), random, 100);
      if (v.kind == floodref::Verdict::kNotJudged) return {};
      ++counts.judged;
      if (v.kind == floodref::Verdict::kDiscounted) ++counts.discounted;
      // Not-judged and discounted verdicts are counted but give no difference; only a disagreement
      // is reported.
      if (v.kind != floodref::Verdict::kDisagree) return {};
      return "the flood of the outlines: " + v.why + "\n" + Named("the fill", fills.session);
    };
  };
}

}  // namespace filldiff
