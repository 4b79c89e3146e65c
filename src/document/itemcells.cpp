/*
 * Follows drawing items' curves (lines, circles, arcs, ellipses, elliptic arcs and cubic Beziers)
 * as chains of straight pieces, each with a bound on how far the true curve strays from it. These
 * chains are used to list the cells of a uniform grid that an item comes near, and to test whether
 * an item meets a rectangle. CellGridShape::Over sizes a grid over a box. The Add...Cells
 * functions append cell numbers to a caller's vector; a cell may be appended more than once across
 * pieces. GatherByCell then buckets parallel (cell, value) lists so each cell's values lie
 * together.
 */
#include "document/itemcells.h"

#include <algorithm>
#include <cmath>

#include "items/drawitem.h"
#include "items/geometry.h"

namespace {

constexpr double kTwoPi = 6.283185307179586476925;
// Pieces a whole turn is cut into at least, and at most.
constexpr int kMinTurnPieces = 8;
constexpr int kMaxTurnPieces = 4096;

bool Finite(double v) { return std::isfinite(v); }

// How many pieces of about `piece` length a curve of `length` is cut into, within the bounds.
int PieceCount(double length, double piece, int least, int most) {
  // Returns most for a piece length that is not positive (or NaN) and for a length that is not
  // finite. The test !(n < most) also keeps a huge n from overflowing the int cast. For example,
  // length 100 with piece 5 gives 20; with piece 30 it gives ceil(3.33) = 4, raised to least.
  if (!(piece > 0.0) || !Finite(length)) return most;
  const double n = std::ceil(length / piece);
  if (!(n < most)) return most;
  return std::max(least, static_cast<int>(n));
}

template <typename Piece>
void FollowLine(const CDrawItem& item, Piece&& piece) {
  // A line is its own chord, so it is one piece with stray 0.
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  item.GetStart(x1, y1);
  item.GetEnd(x2, y2);
  piece(x1, y1, x2, y2, 0.0);
}

// A circle's or an arc's centre and radius, and the counter-clockwise sweep from its start
// angle (a whole turn for a circle).
struct CircleSweep {
  double cx = 0.0;
  double cy = 0.0;
  double r = 0.0;
  double from = 0.0;
  double sweep = kTwoPi;
};

// False when a value is not finite.
bool CircleSweepOf(const CDrawItem& item, CircleSweep& c) {
  // A circle keeps the default from 0 and a whole-turn sweep. An arc takes its angles from its
  // integer end points, measured around its exact centre.
  if (item.GetType() == kItemCircle) {
    int x = 0, y = 0;
    item.GetCentre(x, y);
    c.cx = x;
    c.cy = y;
    c.r = item.GetRadius();
  } else {
    item.GetCircle(c.cx, c.cy, c.r);
    int sx = 0, sy = 0, ex = 0, ey = 0;
    item.GetStart(sx, sy);
    item.GetEnd(ex, ey);
    c.from = std::atan2(sy - c.cy, sx - c.cx);
    // The difference lies in (-2π, 2π]; the loops below fold it into (0, 2π]. Start at 170° and
    // end at -170° give -340°, then 20°. Coinciding ends give a whole turn.
    c.sweep = std::atan2(ey - c.cy, ex - c.cx) - c.from;
    // Counter-clockwise from start to end.
    while (c.sweep <= 0.0) c.sweep += kTwoPi;
    while (c.sweep > kTwoPi) c.sweep -= kTwoPi;
  }
  // The radius is used as a length from here on, for the piece count and the stray.
  c.r = std::fabs(c.r);
  // A false here makes FollowCurve return before any piece is reported.
  return Finite(c.cx) && Finite(c.cy) && Finite(c.r) && Finite(c.from) && Finite(c.sweep);
}

template <typename Piece>
void FollowCircleSweep(const CircleSweep& c, double pieceLength, Piece&& piece) {
  // Pieces for a whole turn come from the circumference, then are scaled to the sweep, with at
  // least one. For r = 100 and pieceLength 10: 628.3 gives 63 per turn, and a quarter sweep gives
  // ceil(15.75) = 16.
  const int turn = PieceCount(kTwoPi * c.r, pieceLength, kMinTurnPieces, kMaxTurnPieces);
  const int n = std::max(1, static_cast<int>(std::ceil(turn * c.sweep / kTwoPi)));
  const double step = c.sweep / n;
  // An arc of angle step leaves its chord by at most r(1 - cos(step/2)), plus a small relative
  // slack for rounding. With 8 pieces and r = 100, that is about 7.6.
  const double stray = c.r * (1.0 - std::cos(step / 2.0)) + 1e-9 * c.r;
  // Each piece starts where the last one ended, so the chain has no gaps.
  double px = c.cx + c.r * std::cos(c.from);
  double py = c.cy + c.r * std::sin(c.from);
  for (int k = 1; k <= n; ++k) {
    const double a = c.from + step * k;
    const double qx = c.cx + c.r * std::cos(a);
    const double qy = c.cy + c.r * std::sin(a);
    piece(px, py, qx, qy, stray);
    px = qx;
    py = qy;
  }
}

// An ellipse's centre, semi-axes and rotation; false when a value is not finite.
bool EllipseOf(const CDrawItem& item, double& cx, double& cy, double& a, double& b,
               double& th) {
  if (item.GetType() == kItemEllipse) {
    int x = 0, y = 0, ia = 0, ib = 0;
    item.GetCentre(x, y);
    item.GetSemiAxes(ia, ib);
    cx = x;
    cy = y;
    a = ia;
    b = ib;
  } else {
    item.GetCentreExact(cx, cy);
    item.GetRadii(a, b);
  }
  th = item.GetRotation();
  a = std::fabs(a);
  b = std::fabs(b);
  return Finite(cx) && Finite(cy) && Finite(a) && Finite(b) && Finite(th);
}

// The whole ellipse, also for an elliptic arc: its pick takes a slack beyond its ends.
template <typename Piece, typename Point>
bool FollowEllipse(const CDrawItem& item, double pieceLength, Piece&& piece, Point&& point) {
  double cx = 0.0, cy = 0.0, a = 0.0, b = 0.0, th = 0.0;
  if (!EllipseOf(item, cx, cy, a, b, th)) return false;
  const double big = std::max(a, b);
  // The count comes from the circumference of the circle on the larger semi-axis, which is at
  // least the ellipse's own length.
  const int n = PieceCount(kTwoPi * big, pieceLength, kMinTurnPieces, kMaxTurnPieces);
  const double step = kTwoPi / n;
  // The ellipse is a circle of radius 1 stretched by at most the larger semi-axis.
  const double stray = big * (1.0 - std::cos(step / 2.0)) + 1e-9 * big;
  // u and v are the two semi-axes turned by th, so a point is centre + u cos t + v sin t. At t = 0
  // this is centre + u, the chain's first point.
  const double ux = a * std::cos(th), uy = a * std::sin(th);
  const double vx = -b * std::sin(th), vy = b * std::cos(th);
  double px = cx + ux;
  double py = cy + uy;
  for (int k = 1; k <= n; ++k) {
    const double t = step * k;
    const double qx = cx + ux * std::cos(t) + vx * std::sin(t);
    const double qy = cy + uy * std::cos(t) + vy * std::sin(t);
    piece(px, py, qx, qy, stray);
    px = qx;
    py = qy;
  }
  // Both kinds report their centre through point once all pieces are done.
  point(cx, cy);
  return true;
}

template <typename Piece>
bool FollowBezier(const CDrawItem& item, double pieceLength, Piece&& piece) {
  int sx = 0, sy = 0, ex = 0, ey = 0;
  double p1x = 0.0, p1y = 0.0, p2x = 0.0, p2y = 0.0;
  item.GetStart(sx, sy);
  item.GetEnd(ex, ey);
  item.GetControlPoint(0, p1x, p1y);
  item.GetControlPoint(1, p2x, p2y);
  // Only the control points can fail to be finite; the integer ends cannot.
  if (!Finite(p1x) || !Finite(p1y) || !Finite(p2x) || !Finite(p2y)) return false;
  const double x0 = sx, y0 = sy, x3 = ex, y3 = ey;
  const double polygon = std::hypot(p1x - x0, p1y - y0) + std::hypot(p2x - p1x, p2y - p1y) +
                         std::hypot(x3 - p2x, y3 - p2y);
  // The control polygon is at least as long as the curve, so the pieces come out no longer than
  // asked for; there are at least 4.
  const int n = PieceCount(polygon, pieceLength, 4, kMaxTurnPieces);
  // A cubic strays from the chord of a parameter step h by at most h^2 / 8 times the
  // largest second derivative, 6 times the larger second difference of its points.
  const double d1 = std::hypot(x0 - 2 * p1x + p2x, y0 - 2 * p1y + p2y);
  const double d2 = std::hypot(p1x - 2 * p2x + x3, p1y - 2 * p2y + y3);
  const double h = 1.0 / n;
  // For n = 4 (h = 0.25) and a larger second difference of 100: 0.0625 / 8 × 6 × 100 is about
  // 4.69.
  const double stray = h * h / 8.0 * 6.0 * std::max(d1, d2) + 1e-9 * polygon;
  // The Bernstein form of the cubic at parameter t.
  const auto at = [&](double t, double& x, double& y) {
    const double u = 1.0 - t;
    x = u * u * u * x0 + 3 * u * u * t * p1x + 3 * u * t * t * p2x + t * t * t * x3;
    y = u * u * u * y0 + 3 * u * u * t * p1y + 3 * u * t * t * p2y + t * t * t * y3;
  };
  double px = x0;
  double py = y0;
  for (int k = 1; k <= n; ++k) {
    double qx = 0.0, qy = 0.0;
    // The last piece ends exactly on the integer end point, so rounding in at(1) leaves no gap.
    if (k == n) {
      qx = x3;
      qy = y3;
    } else {
      at(h * k, qx, qy);
    }
    piece(px, py, qx, qy, stray);
    px = qx;
    py = qy;
  }
  return true;
}

// Calls piece(x1, y1, x2, y2, stray) for a chain of straight pieces that follows the item's
// curve, where stray bounds how far the curve leaves each piece; and point(x, y) for the centre
// of a circle or an ellipse. False (nothing called) for other kinds and for values that are
// not finite.
template <typename Piece, typename Point>
bool FollowCurve(const CDrawItem& item, double pieceLength, Piece&& piece, Point&& point) {
  switch (item.GetType()) {
    case kItemLine:
      FollowLine(item, piece);
      return true;
    case kItemCircle:
    case kItemArc: {
      CircleSweep c;
      if (!CircleSweepOf(item, c)) return false;
      FollowCircleSweep(c, pieceLength, piece);
      // Only a whole circle reports its centre; an arc does not.
      if (item.GetType() == kItemCircle) point(c.cx, c.cy);
      return true;
    }
    case kItemEllipse:
    case kItemEllipseArc:
      return FollowEllipse(item, pieceLength, piece, point);
    case kItemBezier:
      return FollowBezier(item, pieceLength, piece);
    default:
      return false;
  }
}

// Liang-Barsky: whether the segment meets the rectangle.
bool SegmentInRect(double x1, double y1, double x2, double y2, double minX, double minY,
                   double maxX, double maxY) {
  // [t0, t1] is the part of the segment still inside. Each clip handles one edge: q is the start's
  // distance inside that edge, and p is how that distance changes along the segment. p < 0 raises
  // t0 and p > 0 lowers t1. For example, (0,0)-(10,0) against x 5..20 gets t0 = 0.5 and still
  // meets.
  double t0 = 0.0;
  double t1 = 1.0;
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const auto clip = [&](double p, double q) {
    // Parallel to this edge: the segment is inside only when its start is. A segment of no length
    // meets the rectangle exactly when its point lies inside.
    if (p == 0.0) return q >= 0.0;
    const double r = q / p;
    if (p < 0.0) {
      if (r > t1) return false;
      if (r > t0) t0 = r;
    } else {
      if (r < t0) return false;
      if (r < t1) t1 = r;
    }
    return true;
  };
  return clip(-dx, x1 - minX) && clip(dx, maxX - x1) && clip(-dy, y1 - minY) && clip(dy, maxY - y1);
}

}  // namespace

int CellGridShape::ColumnOf(double x) const {
  // The index is clamped into [0, columns - 1], and NaN goes to 0. With origin 0, size 10 and 5
  // columns: -3 gives 0, 37 gives 3 and 100 gives 4.
  const double c = std::floor((x - originX) / cellSize);
  if (!(c > 0.0)) return 0;
  if (!(c < columns - 1)) return columns - 1;
  return static_cast<int>(c);
}

int CellGridShape::RowOf(double y) const {
  const double r = std::floor((y - originY) / cellSize);
  if (!(r > 0.0)) return 0;
  if (!(r < rows - 1)) return rows - 1;
  return static_cast<int>(r);
}

CellGridShape CellGridShape::Over(double minX, double minY, double maxX, double maxY,
                                  double cellSize, double maxCells) {
  CellGridShape grid;
  // A reversed or non-finite box gives a default-constructed grid.
  if (!Finite(minX) || !Finite(minY) || !Finite(maxX) || !Finite(maxY) || maxX < minX ||
      maxY < minY) {
    return grid;
  }
  const double width = maxX - minX;
  const double height = maxY - minY;
  double size = Finite(cellSize) && cellSize > 1.0 ? cellSize : 1.0;
  maxCells = std::max(1.0, maxCells);
  // Never more cells than asked for.
  while ((std::floor(width / size) + 1.0) * (std::floor(height / size) + 1.0) > maxCells) {
    size *= 1.25;
  }
  grid.originX = minX;
  grid.originY = minY;
  grid.cellSize = size;
  grid.columns = static_cast<int>(std::floor(width / size)) + 1;
  grid.rows = static_cast<int>(std::floor(height / size)) + 1;
  return grid;
}

void AddSegmentCells(double x1, double y1, double x2, double y2, double w,
                     const CellGridShape& grid, std::vector<std::uint32_t>& cells) {
  const double size = grid.cellSize;
  // The piece's y range is widened by w; RowOf clamps rows outside the grid into the edge rows.
  const int r0 = grid.RowOf(std::min(y1, y2) - w);
  const int r1 = grid.RowOf(std::max(y1, y2) + w);
  const double dy = y2 - y1;
  for (int r = r0; r <= r1; ++r) {
    // The part of the piece within w of this row's band, widened by w across.
    const double lo = r == r0 ? -INFINITY : grid.originY + size * r - w;
    // The first and last rows are open-ended because clamping gathered into them everything below
    // or above.
    const double hi = r == r1 ? INFINITY : grid.originY + size * (r + 1) + w;
    double xa = 0.0;
    double xb = 0.0;
    // A horizontal piece, or a single point such as a centre, keeps its whole x span in each row.
    if (dy == 0.0) {
      xa = std::min(x1, x2);
      xb = std::max(x1, x2);
    } else {
      // This finds where the piece's y crosses the band's bounds, clamped onto the piece. An
      // infinite bound gives ±inf, which is clamped to 0 or 1. For (0,0)-(20,20) with size 10, the
      // band 10..20 gives x 10..20, so columns 1..2.
      double ta = (lo - y1) / dy;
      double tb = (hi - y1) / dy;
      if (ta > tb) std::swap(ta, tb);
      ta = std::clamp(ta, 0.0, 1.0);
      tb = std::clamp(tb, 0.0, 1.0);
      const double pa = x1 + (x2 - x1) * ta;
      const double pb = x1 + (x2 - x1) * tb;
      xa = std::min(pa, pb);
      xb = std::max(pa, pb);
    }
    const int c0 = grid.ColumnOf(xa - w);
    const int c1 = grid.ColumnOf(xb + w);
    for (int c = c0; c <= c1; ++c) cells.push_back(grid.CellOf(c, r));
  }
}

void AddRectCells(double minX, double minY, double maxX, double maxY, const CellGridShape& grid,
                  std::vector<std::uint32_t>& cells) {
  // Cells are inclusive at both ends and clamped like any other position.
  const int c0 = grid.ColumnOf(minX);
  const int c1 = grid.ColumnOf(maxX);
  const int r0 = grid.RowOf(minY);
  const int r1 = grid.RowOf(maxY);
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) cells.push_back(grid.CellOf(c, r));
  }
}

bool AddCurveCells(const CDrawItem& item, const CellGridShape& grid, double margin, bool centres,
                   std::vector<std::uint32_t>& cells) {
  const std::size_t before = cells.size();
  // Half-cell pieces are widened by margin + stray, so the cells cover the true curve within
  // margin and not only its chords.
  const bool followed = FollowCurve(
      item, grid.cellSize / 2.0,
      [&](double x1, double y1, double x2, double y2, double stray) {
        AddSegmentCells(x1, y1, x2, y2, margin + stray, grid, cells);
      },
      [&](double x, double y) {
        if (centres) AddSegmentCells(x, y, x, y, margin, grid, cells);
      });
  // On failure the vector is put back to the size it had on entry.
  if (!followed) cells.resize(before);
  return followed;
}

bool SegmentMeetsRect(double x1, double y1, double x2, double y2, double minX, double minY,
                      double maxX, double maxY, double halfWidth) {
  return SegmentInRect(x1, y1, x2, y2, minX - halfWidth, minY - halfWidth, maxX + halfWidth,
                       maxY + halfWidth);
}

bool CircleMeetsRect(double cx, double cy, double r, double minX, double minY, double maxX,
                     double maxY, double margin) {
  // The nearest and farthest points of the rectangle from the centre.
  const double nx = std::max({minX - cx, 0.0, cx - maxX});
  const double ny = std::max({minY - cy, 0.0, cy - maxY});
  const double fx = std::max(std::fabs(minX - cx), std::fabs(maxX - cx));
  const double fy = std::max(std::fabs(minY - cy), std::fabs(maxY - cy));
  // The outline meets the rectangle widened by margin only when the rectangle's nearest point lies
  // within r + margin and its farthest point lies at least r - margin away. A rectangle wholly
  // inside the circle fails: centre (0,0), r 10 and box ±1 have a farthest distance of 1.41, which
  // is less than 10.
  return std::hypot(nx, ny) <= r + margin && std::hypot(fx, fy) >= r - margin;
}

void GatherByCell(const std::vector<std::uint32_t>& cellOf,
                  const std::vector<std::uint32_t>& valueOf, std::uint32_t cellCount,
                  std::vector<std::uint32_t>& start, std::vector<std::uint32_t>& values,
                  std::vector<std::uint32_t>& next) {
  // This is a counting sort. It needs every cellOf value below cellCount, and cellOf and valueOf
  // of equal length.
  start.assign(static_cast<std::size_t>(cellCount) + 1, 0);
  for (const std::uint32_t c : cellOf) ++start[c + 1];
  // After the prefix sum, cell c owns values[start[c], start[c+1]), its values kept in input
  // order. For cellOf {2,0,2}, start becomes {0,1,1,3}. next is the write cursor per cell and ends
  // equal to start[c+1].
  for (std::uint32_t c = 0; c < cellCount; ++c) start[c + 1] += start[c];
  values.resize(valueOf.size());
  next.assign(start.begin(), start.end() - 1);
  for (std::size_t k = 0; k < cellOf.size(); ++k) values[next[cellOf[k]]++] = valueOf[k];
}

bool CurveMeetsRect(const CDrawItem& item, double minX, double minY, double maxX, double maxY,
                    double margin) {
  if (item.GetType() == kItemCircle) {
    int x = 0, y = 0;
    item.GetCentre(x, y);
    // A circle is tested exactly rather than through its pieces.
    return CircleMeetsRect(x, y, std::fabs(static_cast<double>(item.GetRadius())), minX, minY, maxX,
                           maxY, margin);
  }
  bool meets = false;
  const double size = std::max(maxX - minX, maxY - minY);
  const bool followed = FollowCurve(
      item, size > 0.0 ? size : INFINITY,
      [&](double x1, double y1, double x2, double y2, double stray) {
        const double w = margin + stray;
        // Once a piece meets the rectangle, later pieces skip the test.
        if (!meets) meets = SegmentInRect(x1, y1, x2, y2, minX - w, minY - w, maxX + w, maxY + w);
      },
      [](double, double) {});
  // An item that cannot be followed counts as meeting.
  return !followed || meets;
}
