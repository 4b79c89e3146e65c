#pragma once
// A reference for the fill search that shares none of its geometry: the drawing's outlines
// drawn on two fine grids and flooded from the click. The fill's region (inside its outer
// loop, in none of its holes) is compared with the flooded region at random points clear of
// every outline where both grids agree.
//
// A grid closes a channel narrower than its cells, where the search rightly finds no closed
// boundary. So a disagreement is only counted where no near miss of two outlines, and no end
// of one that stops short of another, lies within a coarse cell of the flooded region; such
// places are found from the outlines themselves (local minima of the distance between two
// outlines, between kTouch and kGapLimit). Drawings made with no gap of that size are judged
// everywhere.
//
// Header only, so that a test and a fuzz target can both build it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "document/document.h"
#include "items/boundaryloop.h"
#include "items/drawitem.h"

namespace floodref {

// Outlines closer than this meet.
inline constexpr double kTouch = 2.0;
// A gap between outlines up to this may be closed by the grids.
inline constexpr double kGapLimit = 300.0;
// The grids' cells.
inline constexpr double kFineCell = 50.0;
inline constexpr double kCoarseCell = 150.0;

struct Point {
  double x = 0.0;
  double y = 0.0;
};

// One item's outline as a polyline whose chords stray from the item by a twentieth of a unit
// at most, cut into pieces of at most kPiece so that distances are measured locally.
struct Outline {
  int item = -1;
  bool closed = false;
  std::vector<Point> points;  // closed: the last is the first
};

inline constexpr double kPiece = 100.0;
inline constexpr double kChordError = 0.05;
inline constexpr int kMostPoints = 400000;

namespace detail {

inline constexpr double kPi = 3.14159265358979323846;

// Points of a smooth curve f(t), t from t0 to t1, n pieces.
template <typename F>
void Sample(std::vector<Point>& out, F f, double t0, double t1, int n) {
  n = std::clamp(n, 1, kMostPoints);
  for (int k = 0; k <= n; ++k) out.push_back(f(t0 + (t1 - t0) * k / n));
}

// Pieces for a curve of the given length whose tightest radius of curvature is `radius`.
inline int PiecesFor(double length, double radius) {
  const double chord = std::sqrt(8.0 * std::max(radius, 1e-9) * kChordError);
  const double step = std::min(kPiece, chord);
  if (!std::isfinite(length) || !(step > 0.0)) return 1;
  return static_cast<int>(std::min(std::ceil(length / step), double(kMostPoints)));
}

// Every piece of the polyline at most kPiece long.
inline std::vector<Point> Refine(const std::vector<Point>& in) {
  std::vector<Point> out;
  for (std::size_t k = 0; k < in.size(); ++k) {
    if (k > 0) {
      const Point a = in[k - 1];
      const Point b = in[k];
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      const int n = static_cast<int>(std::min(std::ceil(length / kPiece), double(kMostPoints)));
      for (int j = 1; j < n; ++j)
        out.push_back({a.x + (b.x - a.x) * j / n, a.y + (b.y - a.y) * j / n});
    }
    out.push_back(in[k]);
  }
  return out;
}

inline double PolarAngle(double x, double y, double cx, double cy) {
  double a = std::atan2(y - cy, x - cx);
  if (a < 0.0) a += 2.0 * kPi;
  return a;
}

// The distance between segments ab and cd, with the nearest point on ab.
inline double SegmentDistance(Point a, Point b, Point c, Point d, Point& onAb) {
  const auto cross = [](Point o, Point p, Point q) {
    return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
  };
  const double d1 = cross(a, b, c);
  const double d2 = cross(a, b, d);
  const double d3 = cross(c, d, a);
  const double d4 = cross(c, d, b);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
    const double t = d3 / (d3 - d4);
    onAb = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    return 0.0;
  }
  const auto toSegment = [](Point p, Point s, Point e, Point& nearest) {
    const double vx = e.x - s.x;
    const double vy = e.y - s.y;
    const double len2 = vx * vx + vy * vy;
    double t = len2 > 0.0 ? ((p.x - s.x) * vx + (p.y - s.y) * vy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    nearest = {s.x + vx * t, s.y + vy * t};
    return std::hypot(p.x - nearest.x, p.y - nearest.y);
  };
  Point n;
  double best = toSegment(a, c, d, n);
  onAb = a;
  double v = toSegment(b, c, d, n);
  if (v < best) {
    best = v;
    onAb = b;
  }
  v = toSegment(c, a, b, n);
  if (v < best) {
    best = v;
    onAb = n;
  }
  v = toSegment(d, a, b, n);
  if (v < best) {
    best = v;
    onAb = n;
  }
  return best;
}

}  // namespace detail

// The outline of one item that can bound a fill, from its defining values alone; empty for an
// item that cannot (hidden, a text, a dimension, a fill).
inline Outline OutlineOf(const CDrawItem& item, int index) {
  using detail::kPi;
  Outline o;
  o.item = index;
  if (item.IsHidden() || !item.CanBound()) return o;
  std::vector<Point>& p = o.points;
  switch (item.GetType()) {
    case kItemLine: {
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      item.GetStart(x0, y0);
      item.GetEnd(x1, y1);
      p = {{double(x0), double(y0)}, {double(x1), double(y1)}};
      break;
    }
    case kItemCircle: {
      int cx = 0, cy = 0;
      item.GetCentre(cx, cy);
      const double r = item.GetRadius();
      o.closed = true;
      detail::Sample(
          p,
          [&](double t) {
            return Point{cx + r * std::cos(t), cy + r * std::sin(t)};
          },
          0.0, 2 * kPi, std::max(16, detail::PiecesFor(2 * kPi * r, r)));
      p.back() = p.front();
      break;
    }
    case kItemArc: {
      double cx = 0, cy = 0, r = 0;
      item.GetCircle(cx, cy, r);
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      item.GetStart(x0, y0);
      item.GetEnd(x1, y1);
      const double a0 = std::atan2(y0 - cy, x0 - cx);
      const double sweep = item.GetAngle();
      detail::Sample(
          p,
          [&](double t) {
            return Point{cx + r * std::cos(t), cy + r * std::sin(t)};
          },
          a0, a0 + sweep, std::max(4, detail::PiecesFor(r * sweep, r)));
      p.front() = {double(x0), double(y0)};
      p.back() = {double(x1), double(y1)};
      break;
    }
    case kItemEllipse:
    case kItemEllipseArc: {
      double cx = 0, cy = 0, a = 0, b = 0;
      if (item.GetType() == kItemEllipse) {
        int icx = 0, icy = 0, ia = 0, ib = 0;
        item.GetCentre(icx, icy);
        item.GetSemiAxes(ia, ib);
        cx = icx;
        cy = icy;
        a = ia;
        b = ib;
      } else {
        item.GetCentreExact(cx, cy);
        item.GetRadii(a, b);
      }
      const double rot = item.GetRotation();
      const double c = std::cos(rot), s = std::sin(rot);
      const auto at = [&](double t) {
        const double u = a * std::cos(t), v = b * std::sin(t);
        return Point{cx + u * c - v * s, cy + u * s + v * c};
      };
      const double big = std::max(a, b), small = std::min(a, b);
      const double tightest = big > 0.0 ? small * small / big : 0.0;
      double t0 = 0.0, t1 = 2 * kPi;
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      if (item.GetType() == kItemEllipseArc) {
        item.GetStart(x0, y0);
        item.GetEnd(x1, y1);
        // The ends are measured by their polar angles about the centre.
        const auto parameter = [&](int x, int y) {
          const double psi = detail::PolarAngle(x, y, cx, cy) - rot;
          return std::atan2(a * std::sin(psi), b * std::cos(psi));
        };
        t0 = parameter(x0, y0);
        t1 = parameter(x1, y1);
        while (t1 <= t0) t1 += 2 * kPi;
      } else {
        o.closed = true;
      }
      detail::Sample(p, at, t0, t1,
                     std::max(16, detail::PiecesFor(big * (t1 - t0), std::max(tightest, 1.0))));
      if (o.closed) {
        p.back() = p.front();
      } else {
        p.front() = {double(x0), double(y0)};
        p.back() = {double(x1), double(y1)};
      }
      break;
    }
    case kItemBezier: {
      int x0 = 0, y0 = 0, x3 = 0, y3 = 0;
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      item.GetStart(x0, y0);
      item.GetEnd(x3, y3);
      item.GetControlPoint(0, x1, y1);
      item.GetControlPoint(1, x2, y2);
      const auto at = [&](double t) {
        const double u = 1.0 - t;
        const double k0 = u * u * u, k1 = 3 * t * u * u, k2 = 3 * t * t * u, k3 = t * t * t;
        return Point{k0 * x0 + k1 * x1 + k2 * x2 + k3 * x3, k0 * y0 + k1 * y1 + k2 * y2 + k3 * y3};
      };
      // The chord error of n pieces is at most a sixth of the second differences of the control
      // polygon over n squared.
      const double bend = std::max(std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2),
                                   std::hypot(x1 - 2 * x2 + x3, y1 - 2 * y2 + y3));
      const int n = static_cast<int>(std::ceil(std::sqrt(6.0 * bend / (8.0 * kChordError))));
      detail::Sample(p, at, 0.0, 1.0, std::max(8, n));
      p.front() = {double(x0), double(y0)};
      p.back() = {double(x3), double(y3)};
      break;
    }
    default:
      break;
  }
  for (const Point& q : p) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) {
      p.clear();
      return o;
    }
  }
  p = detail::Refine(p);
  return o;
}

// The drawing's outlines, in list order; items that cannot bound give none.
inline std::vector<Outline> OutlinesOf(const CZephDoc& doc) {
  std::vector<Outline> outlines;
  for (int i = 0; i < doc.GetItemCount(); ++i) {
    Outline o = OutlineOf(*doc.GetItem(i), i);
    if (o.points.size() >= 2) outlines.push_back(std::move(o));
  }
  return outlines;
}

// The outlines drawn on a grid of square cells over a box; a 4-connected flood of the cells
// they leave open.
class CWallGrid {
 public:
  CWallGrid(double minX, double minY, double maxX, double maxY, double cell)
      : m_minX(minX), m_minY(minY), m_cell(cell) {
    m_columns = static_cast<int>(std::ceil((maxX - minX) / cell)) + 1;
    m_rows = static_cast<int>(std::ceil((maxY - minY) / cell)) + 1;
    m_wall.assign(Size(), 0);
    m_reached.assign(Size(), 0);
  }

  int Columns() const { return m_columns; }
  int Rows() const { return m_rows; }
  int ColumnOf(double x) const { return static_cast<int>(std::floor((x - m_minX) / m_cell)); }
  int RowOf(double y) const { return static_cast<int>(std::floor((y - m_minY) / m_cell)); }
  bool Inside(int c, int r) const { return c >= 0 && r >= 0 && c < m_columns && r < m_rows; }
  bool IsWall(int c, int r) const { return Inside(c, r) && m_wall[Slot(c, r)] != 0; }

  // Every cell the polyline passes through.
  void AddOutline(const Outline& o) {
    for (std::size_t k = 1; k < o.points.size(); ++k) AddSegment(o.points[k - 1], o.points[k]);
  }

  // No wall in the cell of (x, y) nor in its eight neighbours.
  bool IsClear(double x, double y) const {
    const int c = ColumnOf(x), r = RowOf(y);
    for (int dr = -1; dr <= 1; ++dr) {
      for (int dc = -1; dc <= 1; ++dc) {
        if (!Inside(c + dc, r + dr) || IsWall(c + dc, r + dr)) return false;
      }
    }
    return true;
  }

  // Floods the open cells reachable from (x, y); whether the flood reached the grid's border
  // (where it stops unless `whole`). The reached cells stay marked until Forget.
  bool Flood(double x, double y, bool whole = false) {
    Forget();
    const int c0 = ColumnOf(x), r0 = RowOf(y);
    if (!Inside(c0, r0) || IsWall(c0, r0)) return true;
    std::vector<std::pair<int, int>> stack = {{c0, r0}};
    const auto open = [&](int c, int r) {
      const std::size_t s = Slot(c, r);
      return m_wall[s] == 0 && m_reached[s] == 0;
    };
    bool border = false;
    while (!stack.empty()) {
      const auto [sc, sr] = stack.back();
      stack.pop_back();
      if (!open(sc, sr)) continue;
      int left = sc;
      while (left > 0 && open(left - 1, sr)) --left;
      int right = sc;
      while (right < m_columns - 1 && open(right + 1, sr)) ++right;
      for (int c = left; c <= right; ++c) m_reached[Slot(c, sr)] = 1;
      m_runs.push_back({sr, left, right});
      if (left == 0 || right == m_columns - 1 || sr == 0 || sr == m_rows - 1) {
        border = true;
        if (!whole) return true;
      }
      for (const int nr : {sr - 1, sr + 1}) {
        // A whole flood goes on along the border rows.
        if (nr < 0 || nr >= m_rows) continue;
        bool inRun = false;
        for (int c = left; c <= right; ++c) {
          const bool o = open(c, nr);
          if (o && !inRun) stack.push_back({c, nr});
          inRun = o;
        }
      }
    }
    return border;
  }
  bool IsReached(double x, double y) const {
    const int c = ColumnOf(x), r = RowOf(y);
    return Inside(c, r) && m_reached[Slot(c, r)] != 0;
  }
  // Whether a reached cell lies within `cells` cells of (x, y) on both axes.
  bool IsReachedNear(double x, double y, int cells) const {
    const int c = ColumnOf(x), r = RowOf(y);
    for (int dr = -cells; dr <= cells; ++dr) {
      for (int dc = -cells; dc <= cells; ++dc) {
        if (Inside(c + dc, r + dr) && m_reached[Slot(c + dc, r + dr)] != 0) return true;
      }
    }
    return false;
  }
  // The box of the reached cells, in drawing units; false when none.
  bool ReachedBox(double& minX, double& minY, double& maxX, double& maxY) const {
    if (m_runs.empty()) return false;
    int c0 = m_columns, c1 = -1, r0 = m_rows, r1 = -1;
    for (const Run& run : m_runs) {
      c0 = std::min(c0, run.left);
      c1 = std::max(c1, run.right);
      r0 = std::min(r0, run.row);
      r1 = std::max(r1, run.row);
    }
    minX = m_minX + c0 * m_cell;
    maxX = m_minX + (c1 + 1) * m_cell;
    minY = m_minY + r0 * m_cell;
    maxY = m_minY + (r1 + 1) * m_cell;
    return true;
  }
  void Forget() {
    for (const Run& run : m_runs) {
      for (int c = run.left; c <= run.right; ++c) m_reached[Slot(c, run.row)] = 0;
    }
    m_runs.clear();
  }

 private:
  struct Run {
    int row;
    int left;
    int right;
  };
  std::size_t Size() const { return static_cast<std::size_t>(m_columns) * m_rows; }
  std::size_t Slot(int c, int r) const {
    return static_cast<std::size_t>(r) * m_columns + static_cast<std::size_t>(c);
  }
  void Mark(int c, int r) {
    if (Inside(c, r)) m_wall[Slot(c, r)] = 1;
  }
  // The cells of a segment, stepping one axis at a time so that they join side to side.
  void AddSegment(Point a, Point b) {
    const double x0 = (a.x - m_minX) / m_cell, y0 = (a.y - m_minY) / m_cell;
    const double x1 = (b.x - m_minX) / m_cell, y1 = (b.y - m_minY) / m_cell;
    int c = static_cast<int>(std::floor(x0)), r = static_cast<int>(std::floor(y0));
    const int ce = static_cast<int>(std::floor(x1)), re = static_cast<int>(std::floor(y1));
    Mark(c, r);
    const int sx = ce > c ? 1 : (ce < c ? -1 : 0);
    const int sy = re > r ? 1 : (re < r ? -1 : 0);
    const double inf = std::numeric_limits<double>::infinity();
    const double dx = x1 - x0, dy = y1 - y0;
    double tx = sx > 0 ? (c + 1 - x0) / dx : (sx < 0 ? (c - x0) / dx : inf);
    double ty = sy > 0 ? (r + 1 - y0) / dy : (sy < 0 ? (r - y0) / dy : inf);
    const double stepX = sx != 0 ? std::fabs(1.0 / dx) : inf;
    const double stepY = sy != 0 ? std::fabs(1.0 / dy) : inf;
    const int steps = std::abs(ce - c) + std::abs(re - r);
    for (int k = 0; k < steps; ++k) {
      if ((tx < ty && c != ce) || r == re) {
        c += sx;
        tx += stepX;
      } else {
        r += sy;
        ty += stepY;
      }
      Mark(c, r);
    }
  }

  double m_minX;
  double m_minY;
  double m_cell;
  int m_columns = 0;
  int m_rows = 0;
  std::vector<std::uint8_t> m_wall;
  std::vector<std::uint8_t> m_reached;
  std::vector<Run> m_runs;
};

// Pairs of pieces of two outlines NearMisses may measure: a drawing whose outlines crowd
// together beyond this (hundreds of them through one place) would take minutes in a sanitizer
// build. The most crowded drawing of the tests has 4.2 million.
inline constexpr long long kMostNearPairs = 6000000;

// The places where two outlines nearly meet: a local minimum of the distance between them
// (along one of them) above kTouch and up to kGapLimit, including an end that stops short of
// another outline. Outlines too crowded to measure within mostPairs give none, with
// crowded set (when given).
inline std::vector<Point> NearMisses(const std::vector<Outline>& outlines,
                                     bool* crowded = nullptr,
                                     long long mostPairs = kMostNearPairs) {
  if (crowded != nullptr) *crowded = false;
  struct Piece {
    int outline;
    int k;
  };
  double minX = 1e300, minY = 1e300;
  for (const Outline& o : outlines) {
    for (const Point& p : o.points) {
      minX = std::min(minX, p.x);
      minY = std::min(minY, p.y);
    }
  }
  // Pieces filed by the buckets their boxes meet.
  const double bucket = kGapLimit;
  std::vector<std::pair<std::int64_t, Piece>> filed;
  const auto key = [&](double x, double y) {
    const auto bx = static_cast<std::int64_t>(std::floor((x - minX) / bucket));
    const auto by = static_cast<std::int64_t>(std::floor((y - minY) / bucket));
    return (by << 32) + bx;
  };
  for (int i = 0; i < static_cast<int>(outlines.size()); ++i) {
    const std::vector<Point>& p = outlines[static_cast<std::size_t>(i)].points;
    for (int k = 0; k + 1 < static_cast<int>(p.size()); ++k) {
      const Point a = p[static_cast<std::size_t>(k)];
      const Point b = p[static_cast<std::size_t>(k) + 1];
      // Pieces are shorter than a bucket: their ends' buckets and the one between cover them.
      filed.push_back({key(a.x, a.y), {i, k}});
      if (key(b.x, b.y) != key(a.x, a.y)) filed.push_back({key(b.x, b.y), {i, k}});
      const std::int64_t across = key(a.x, b.y);
      if (across != key(a.x, a.y) && across != key(b.x, b.y)) filed.push_back({across, {i, k}});
    }
  }
  std::sort(filed.begin(), filed.end(), [](const auto& u, const auto& v) {
    return u.first < v.first ||
           (u.first == v.first &&
            (u.second.outline < v.second.outline ||
             (u.second.outline == v.second.outline && u.second.k < v.second.k)));
  });
  // Calls visit(first, last) for the pieces filed in each bucket the piece p0-p1 reaches within
  // kGapLimit.
  const auto forEachNearBucket = [&](Point p0, Point p1, const auto& visit) {
    const double bx0 = std::min(p0.x, p1.x) - kGapLimit, bx1 = std::max(p0.x, p1.x) + kGapLimit;
    const double by0 = std::min(p0.y, p1.y) - kGapLimit, by1 = std::max(p0.y, p1.y) + kGapLimit;
    for (double y = by0; y <= by1 + bucket; y += bucket) {
      for (double x = bx0; x <= bx1 + bucket; x += bucket) {
        const std::int64_t wanted = key(std::min(x, bx1), std::min(y, by1));
        const auto first = std::lower_bound(
            filed.begin(), filed.end(), wanted,
            [](const auto& u, std::int64_t w) { return u.first < w; });
        auto last = first;
        while (last != filed.end() && last->first == wanted) ++last;
        visit(first, last);
      }
    }
  };
  std::vector<Point> misses;
  long long pairs = 0;
  for (int i = 0; i < static_cast<int>(outlines.size()) && pairs <= mostPairs; ++i) {
    const std::vector<Point>& p = outlines[static_cast<std::size_t>(i)].points;
    for (std::size_t k = 0; k + 1 < p.size() && pairs <= mostPairs; ++k) {
      forEachNearBucket(p[k], p[k + 1], [&](auto first, auto last) {
        for (auto it = first; it != last; ++it) pairs += it->second.outline != i ? 1 : 0;
      });
    }
  }
  if (pairs > mostPairs) {
    if (crowded != nullptr) *crowded = true;
    return misses;
  }
  const double inf = std::numeric_limits<double>::infinity();
  // Where each other outline's row is in byOther (-1: none yet), so that a drawing of many
  // outlines crowded together finds a row at once.
  std::vector<int> rowOf(outlines.size(), -1);
  for (int i = 0; i < static_cast<int>(outlines.size()); ++i) {
    const Outline& a = outlines[static_cast<std::size_t>(i)];
    const int pieces = static_cast<int>(a.points.size()) - 1;
    // For each other outline near a: the distance from each piece of a, and its nearest point.
    std::vector<std::pair<int, std::vector<std::pair<double, Point>>>> byOther;
    const auto row = [&](int other) -> std::vector<std::pair<double, Point>>& {
      int& slot = rowOf[static_cast<std::size_t>(other)];
      if (slot < 0) {
        slot = static_cast<int>(byOther.size());
        byOther.push_back({other, std::vector<std::pair<double, Point>>(
                                      static_cast<std::size_t>(pieces), {inf, Point{}})});
      }
      return byOther[static_cast<std::size_t>(slot)].second;
    };
    for (int k = 0; k < pieces; ++k) {
      const Point p0 = a.points[static_cast<std::size_t>(k)];
      const Point p1 = a.points[static_cast<std::size_t>(k) + 1];
      forEachNearBucket(p0, p1, [&](auto first, auto last) {
        for (auto it = first; it != last; ++it) {
          const Piece piece = it->second;
          if (piece.outline == i) continue;
          const Outline& b = outlines[static_cast<std::size_t>(piece.outline)];
          Point on;
          const double d =
              detail::SegmentDistance(p0, p1, b.points[static_cast<std::size_t>(piece.k)],
                                      b.points[static_cast<std::size_t>(piece.k) + 1], on);
          auto& entry = row(piece.outline)[static_cast<std::size_t>(k)];
          if (d < entry.first) entry = {d, on};
        }
      });
    }
    for (const auto& entry : byOther) {
      const std::vector<std::pair<double, Point>>& d = entry.second;
      for (int k = 0; k < pieces; ++k) {
        const double v = d[static_cast<std::size_t>(k)].first;
        if (!(v > kTouch && v <= kGapLimit)) continue;
        const auto at = [&](int j) {
          if (a.closed) j = (j + pieces) % pieces;
          return j < 0 || j >= pieces ? inf : d[static_cast<std::size_t>(j)].first;
        };
        if (v <= at(k - 1) && v <= at(k + 1))
          misses.push_back(d[static_cast<std::size_t>(k)].second);
      }
      rowOf[static_cast<std::size_t>(entry.first)] = -1;
    }
  }
  return misses;
}

// What the reference made of one click.
struct Verdict {
  enum Kind {
    kAgree,
    kNotJudged,   // the click lies near an outline, the grids disagree about it, or a
                  // disagreement among outlines too crowded to look for near misses
    kDiscounted,  // a disagreement where a near miss touches the region
    kDisagree,
  } kind = kNotJudged;
  std::string why;  // for a disagreement or a discount
  int samples = 0;  // points compared
};

// The reference for one drawing: its outlines on both grids and its near misses.
class CFloodReference {
 public:
  // mostNearPairs: the bound of NearMisses (a Release benchmark may lift it).
  explicit CFloodReference(const CZephDoc& doc, long long mostNearPairs = kMostNearPairs)
      : m_outlines(OutlinesOf(doc)) {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (const Outline& o : m_outlines) {
      for (const Point& p : o.points) {
        if (!any) {
          minX = maxX = p.x;
          minY = maxY = p.y;
          any = true;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
      }
    }
    const double margin = 3 * kCoarseCell;
    m_minX = minX - margin;
    m_minY = minY - margin;
    m_maxX = maxX + margin;
    m_maxY = maxY + margin;
    for (int g = 0; g < 2; ++g) {
      m_grids[g] = std::make_unique<CWallGrid>(m_minX, m_minY, m_maxX, m_maxY,
                                               g == 0 ? kFineCell : kCoarseCell);
      for (const Outline& o : m_outlines) m_grids[g]->AddOutline(o);
    }
    m_misses = NearMisses(m_outlines, &m_crowded, mostNearPairs);
  }

  const std::vector<Point>& GetNearMisses() const { return m_misses; }
  // Whether the outlines crowd together too much for their near misses to be found: a
  // disagreement is then not judged, as none can be told from a near miss.
  bool IsCrowded() const { return m_crowded; }
  // The box the grids cover: the outlines' with a margin.
  void GetBox(double& minX, double& minY, double& maxX, double& maxY) const {
    minX = m_minX;
    minY = m_minY;
    maxX = m_maxX;
    maxY = m_maxY;
  }

  // Whether the point lies clear of every outline on both grids.
  bool IsClear(double x, double y) const {
    return x > m_minX && x < m_maxX && y > m_minY && y < m_maxY && m_grids[0]->IsClear(x, y) &&
           m_grids[1]->IsClear(x, y);
  }

  // A random click in the box, clear of the outlines where 50 tries find one.
  void RandomClick(std::mt19937& random, int& x, int& y) const {
    std::uniform_real_distribution<double> ux(m_minX, m_maxX);
    std::uniform_real_distribution<double> uy(m_minY, m_maxY);
    for (int attempt = 0; attempt < 50; ++attempt) {
      x = static_cast<int>(ux(random));
      y = static_cast<int>(uy(random));
      if (IsClear(x, y)) return;
    }
  }

  // Compares the fill the search gave for a click (null for none) with the flooded region, at
  // `samples` random points clear of every outline.
  Verdict Judge(int x, int y, const CDrawItem* fill, std::mt19937& random, int samples = 200) {
    Verdict v;
    const bool outside = x <= m_minX || x >= m_maxX || y <= m_minY || y >= m_maxY;
    bool open[2] = {true, true};
    if (!outside) {
      if (!IsClear(x, y)) {
        v.why = "the click lies near an outline";
        return v;
      }
      for (int g = 0; g < 2; ++g) open[g] = m_grids[g]->Flood(x, y);
    }
    m_click = {double(x), double(y)};
    struct Forget {
      CFloodReference& r;
      ~Forget() {
        r.m_grids[0]->Forget();
        r.m_grids[1]->Forget();
      }
    } forget{*this};
    if (open[0] != open[1]) {
      v.why = "the grids disagree about the click";
      return v;
    }
    char text[256];
    if (open[0]) {
      if (fill == nullptr) {
        v.kind = Verdict::kAgree;
        return v;
      }
      return Disagree(v, "a fill where the region is open");
    }
    if (fill == nullptr || fill->GetBoundary() == nullptr)
      return Disagree(v, "no fill where the region is closed");
    if (!Covers(*fill, x, y)) return Disagree(v, "the fill does not hold its click");
    // Half the points in the box of the region and the fill, half in the whole drawing.
    double bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    m_grids[0]->ReachedBox(bx0, by0, bx1, by1);
    int fx0 = 0, fy0 = 0, fx1 = 0, fy1 = 0;
    if (fill->GetBoundary()->GetBoundingBox(fx0, fy0, fx1, fy1) != 0) {
      bx0 = std::max(m_minX, std::min(bx0, double(fx0)));
      by0 = std::max(m_minY, std::min(by0, double(fy0)));
      bx1 = std::min(m_maxX, std::max(bx1, double(fx1)));
      by1 = std::min(m_maxY, std::max(by1, double(fy1)));
    }
    std::uniform_real_distribution<double> u(0.0, 1.0);
    int wrong = 0;
    for (int k = 0; k < 4 * samples && v.samples < samples; ++k) {
      const bool nearby = k % 2 == 0;
      const double px = std::round(nearby ? bx0 + (bx1 - bx0) * u(random)
                                          : m_minX + (m_maxX - m_minX) * u(random));
      const double py = std::round(nearby ? by0 + (by1 - by0) * u(random)
                                          : m_minY + (m_maxY - m_minY) * u(random));
      if (!IsClear(px, py)) continue;
      const bool fine = m_grids[0]->IsReached(px, py);
      if (fine != m_grids[1]->IsReached(px, py)) continue;
      ++v.samples;
      const bool covered = Covers(*fill, static_cast<int>(px), static_cast<int>(py));
      if (covered != fine && wrong++ == 0) {
        std::snprintf(text, sizeof text, "(%d, %d) %s", static_cast<int>(px), static_cast<int>(py),
                      covered ? "filled outside the region" : "of the region not filled");
        v.why = text;
      }
    }
    if (wrong == 0) {
      v.kind = Verdict::kAgree;
      return v;
    }
    std::snprintf(text, sizeof text, "; %d of %d points wrong", wrong, v.samples);
    return Disagree(v, v.why + text);
  }

  // Whether the region the click floods holds each point: 1 it does, 0 it does not, -1 not
  // known (the point near an outline, or the grids disagree). A click near an outline, but in a
  // fine cell no outline passes through, is flooded on the fine grid alone, whose answers come
  // as 2 (holds) and 3 (does not); a click on an outline gets no answers.
  std::vector<int> RegionHolds(int x, int y, const std::vector<Point>& points) {
    std::vector<int> answers(points.size(), -1);
    const bool both = IsClear(x, y);
    CWallGrid& fine = *m_grids[0];
    if (!both && (fine.IsWall(fine.ColumnOf(x), fine.RowOf(y)) ||
                  !fine.Inside(fine.ColumnOf(x), fine.RowOf(y))))
      return answers;
    for (int g = 0; g < (both ? 2 : 1); ++g) m_grids[g]->Flood(x, y, true);
    for (std::size_t k = 0; k < points.size(); ++k) {
      const Point p = points[k];
      const bool reached = fine.IsReached(p.x, p.y);
      if (both && IsClear(p.x, p.y) && reached == m_grids[1]->IsReached(p.x, p.y)) {
        answers[k] = reached ? 1 : 0;
      } else if (!both && fine.IsClear(p.x, p.y)) {
        answers[k] = reached ? 2 : 3;
      }
    }
    m_grids[0]->Forget();
    m_grids[1]->Forget();
    return answers;
  }

  // Inside the fill's region: strictly inside its outer loop and outside its holes.
  static bool Covers(const CDrawItem& fill, int x, int y) {
    const CBoundaryLoop* outer = fill.GetBoundary();
    return outer != nullptr && outer->ContainsPoint(x, y, 0) && !fill.IsInHole(x, y);
  }

 private:
  // A disagreement, unless a near miss lies within a coarse cell of the region.
  Verdict& Disagree(Verdict& v, const std::string& why) {
    v.why = why;
    v.kind = Verdict::kDisagree;
    if (m_crowded) {
      v.why += " (not judged: the outlines are too crowded to look for near misses)";
      v.kind = Verdict::kNotJudged;
      return v;
    }
    // An open region's flood stopped at the border: the whole of it is wanted here.
    m_grids[1]->Flood(m_click.x, m_click.y, true);
    for (const Point& p : m_misses) {
      if (m_grids[1]->IsReachedNear(p.x, p.y, 2)) {
        char text[96];
        std::snprintf(text, sizeof text, " (a near miss at (%.0f, %.0f))", p.x, p.y);
        v.why += text;
        v.kind = Verdict::kDiscounted;
        break;
      }
    }
    return v;
  }

  std::vector<Outline> m_outlines;
  std::vector<Point> m_misses;
  bool m_crowded = false;
  Point m_click;
  double m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;
  std::unique_ptr<CWallGrid> m_grids[2];  // fine, coarse
};

// The drawing as lines a test can take: one item a line, its kind and defining values.
inline std::string DescribeDrawing(const CZephDoc& doc) {
  std::string out;
  char line[320];
  for (int i = 0; i < doc.GetItemCount(); ++i) {
    const CDrawItem& item = *doc.GetItem(i);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    switch (item.GetType()) {
      case kItemLine:
        item.GetStart(x0, y0);
        item.GetEnd(x1, y1);
        std::snprintf(line, sizeof line, "line %d %d %d %d", x0, y0, x1, y1);
        break;
      case kItemCircle:
        item.GetCentre(x0, y0);
        std::snprintf(line, sizeof line, "circle %d %d %d", x0, y0, item.GetRadius());
        break;
      case kItemArc:
        item.GetStart(x0, y0);
        item.GetEnd(x1, y1);
        std::snprintf(line, sizeof line, "arc %d %d %d %d %.17g", x0, y0, x1, y1, item.GetAngle());
        break;
      case kItemEllipse: {
        int a = 0, b = 0;
        item.GetCentre(x0, y0);
        item.GetSemiAxes(a, b);
        std::snprintf(line, sizeof line, "ellipse %d %d %d %d %.17g", x0, y0, a, b,
                      item.GetRotation());
        break;
      }
      case kItemEllipseArc: {
        double cx = 0, cy = 0, a = 0, b = 0;
        item.GetCentreExact(cx, cy);
        item.GetRadii(a, b);
        item.GetStart(x0, y0);
        item.GetEnd(x1, y1);
        std::snprintf(line, sizeof line, "ellipsearc %.17g %.17g %.17g %.17g %.17g %d %d %d %d", cx,
                      cy, a, b, item.GetRotation(), x0, y0, x1, y1);
        break;
      }
      case kItemBezier: {
        double c1x = 0, c1y = 0, c2x = 0, c2y = 0;
        item.GetStart(x0, y0);
        item.GetEnd(x1, y1);
        item.GetControlPoint(0, c1x, c1y);
        item.GetControlPoint(1, c2x, c2y);
        std::snprintf(line, sizeof line, "curve %d %d %.17g %.17g %.17g %.17g %d %d", x0, y0, c1x,
                      c1y, c2x, c2y, x1, y1);
        break;
      }
      default:
        std::snprintf(line, sizeof line, "item of type %d", item.GetType());
        break;
    }
    out += line;
    if (item.IsHidden()) out += " hidden";
    out += "\n";
  }
  return out;
}

}  // namespace floodref
