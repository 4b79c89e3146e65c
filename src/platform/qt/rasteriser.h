#pragma once
// Our own pixel rasterisers for the back-buffer context. They compute which device pixels a
// primitive covers, clipped, as sorted runs in which each pixel appears once, so that the
// caller can copy or exclusive-or each pixel exactly once. Coordinates are 64-bit so that
// far-off points of a zoomed drawing neither overflow nor cost time: work is proportional to
// the visible part.
//
// Pixel (x, y) covers [x, x + 1) x [y, y + 1); its centre is (x + 0.5, y + 0.5). Shapes given
// in continuous coordinates (PointF) cover the pixels whose centres lie inside them, a centre
// on a left or top edge counting as inside and on a right or bottom edge as outside.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace zeph::raster {

// Device rectangle, right and bottom excluded.
struct Clip {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t right = 0;
  std::int64_t bottom = 0;
  bool IsEmpty() const { return right <= left || bottom <= top; }
};

struct Span {
  std::int32_t y = 0;
  std::int32_t x0 = 0;  // first pixel
  std::int32_t x1 = 0;  // one past the last pixel
  friend bool operator==(const Span&, const Span&) = default;
};

struct PointF {
  double x = 0;
  double y = 0;
};

// A set of pixels inside a clip, kept as runs.
class SpanSet {
 public:
  explicit SpanSet(const Clip& clip) : m_clip(clip) {}

  // Empties the set for a new clip, keeping its storage: a context reuses one set per call.
  void Reset(const Clip& clip) {
    m_clip = clip;
    m_spans.clear();
  }
  const Clip& clip() const { return m_clip; }
  void AddPixel(std::int64_t x, std::int64_t y);
  void AddRun(std::int64_t y, std::int64_t x0, std::int64_t x1);  // [x0, x1)
  // Sorts the runs and merges overlapping and touching ones: afterwards every pixel is in
  // exactly one run.
  void Normalise();
  // Removes the pixels of other; both must be normalised, and this stays so.
  void Subtract(const SpanSet& other);
  bool Contains(std::int64_t x, std::int64_t y) const;  // normalised sets only
  std::int64_t PixelCount() const;
  const std::vector<Span>& spans() const { return m_spans; }
  bool empty() const { return m_spans.empty(); }

 private:
  Clip m_clip;
  std::vector<Span> m_spans;
};

// The pixels of the line from (x0, y0) to (x1, y1) without the end pixel; a line of length 0
// has none. Along the major axis each step has one pixel, at the minor coordinate nearest the
// exact line (halves towards +x or +y), so the pixels depend only on the two ends.
void AddThinLine(SpanSet& out, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);

namespace detail {

// floor(n / d) and the remainder in [0, d), for d > 0; 64-bit division where n allows it,
// far cheaper than 128-bit.
template <typename Wide>
void FloorDivide(Wide n, std::int64_t d, std::int64_t& q, std::int64_t& r) {
  using Int = std::int64_t;
  if (sizeof(Wide) == sizeof(Int) || (n >= -(Wide(1) << 62) && n < (Wide(1) << 62))) {
    const auto n64 = static_cast<Int>(n);
    q = n64 / d;
    r = n64 % d;
  } else {
    q = static_cast<Int>(n / d);
    r = static_cast<Int>(n % d);
  }
  if (r < 0) {
    --q;
    r += d;
  }
}

// floor(n / d) for d > 0: a bound that may lie far beyond the clip.
template <typename Wide>
Wide FloorQuotient(Wide n, std::int64_t d) {
  if (sizeof(Wide) == sizeof(std::int64_t) || (n >= -(Wide(1) << 62) && n < (Wide(1) << 62))) {
    std::int64_t q = 0;
    std::int64_t r = 0;
    FloorDivide(n, d, q, r);
    return q;
  }
  Wide q = n / d;
  if (n % d < 0) --q;
  return q;
}

}  // namespace detail

// The walk of a one-pixel line along its major axis u (x or y), the minor axis v: the pixels
// run over u = lo..hi, v = v0 + q with remainder r out of d, stepping r by step. Every pixel of
// the walk lies inside the clip it was started for, across both axes.
struct ThinLineWalk {
  bool xMajor = true;
  std::int64_t lo = 0, hi = -1;  // the major range inside the clip; empty when lo > hi
  std::int64_t v0 = 0, q = 0, r = 0, d = 1, step = 0;
};

namespace detail {

// StartThinLine working in Wide, wide enough for products of two coordinates.
template <typename Wide>
ThinLineWalk StartThinLineIn(const Clip& c, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                             std::int64_t y1) {
  using Int = std::int64_t;
  ThinLineWalk w;
  const Int dx = x1 - x0;
  const Int dy = y1 - y0;
  if (dx == 0 && dy == 0) return w;
  w.xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  // Work along the major axis u with minor axis v: v(u) = v0 + dv (u - u0) / du, rounded to
  // the nearest pixel with halves upwards, which is the same from either end. In integers,
  // q(u) = floor((step (u - u0) + adu) / d) with step = 2 dv sign(du) and d = 2 |du|.
  Int u0 = x0, v0 = y0, du = dx, dv = dy, uClipLo = c.left, uClipHi = c.right;
  Int vClipLo = c.top, vClipHi = c.bottom;
  if (!w.xMajor) {
    u0 = y0;
    v0 = x0;
    du = dy;
    dv = dx;
    uClipLo = c.top;
    uClipHi = c.bottom;
    vClipLo = c.left;
    vClipHi = c.right;
  }
  const Int s = du > 0 ? 1 : -1;
  const Int adu = du * s;
  const Int u1 = u0 + du;
  const Int d = 2 * adu;
  const Int step = 2 * dv * s;
  // The pixels run from u0 towards u1, u1 left out.
  const Int first = du > 0 ? u0 : u1 + 1;
  Int lo = std::max(first, uClipLo);
  Int hi = std::min(du > 0 ? u1 - 1 : u0, uClipHi - 1);
  if (lo > hi) return w;
  // q moves one way only, at most one per step, so the pixels whose v lies inside the clip
  // are one run: its ends are where q reaches qLo and leaves qHi, found by division. Rounded
  // v stays between the two ends' v, so a side that both ends are inside of needs no bound.
  const Int qLo = vClipLo - v0;
  const Int qHi = vClipHi - 1 - v0;
  if (qLo > qHi) return w;
  // Where lo was moved to the first pixel of the run, q there is known: qLo rising, qHi
  // falling.
  bool qAtLo = false;
  const auto raiseLo = [&](Wide bound) {
    if (bound > lo) {
      lo = bound > hi ? hi + 1 : static_cast<Int>(bound);
      qAtLo = true;
    }
  };
  const auto lowerHi = [&](Wide bound) {
    if (bound < hi) hi = bound < lo ? lo - 1 : static_cast<Int>(bound);
  };
  const bool belowClip = std::min(v0, v0 + dv) < vClipLo;
  const bool aboveClip = std::max(v0, v0 + dv) >= vClipHi;
  if (step == 0) {
    if (belowClip || aboveClip) return w;  // v is v0 all along, outside
  } else if (step > 0) {
    // q(u) >= qLo  <=>  step (u - u0) >= qLo d - adu
    if (belowClip) raiseLo(u0 - FloorQuotient(adu - Wide(qLo) * d, step));
    // q(u) <= qHi  <=>  step (u - u0) <= (qHi + 1) d - 1 - adu
    if (aboveClip) lowerHi(u0 + FloorQuotient((Wide(qHi) + 1) * d - 1 - adu, step));
  } else {
    // The same with the sense of u turned round.
    if (belowClip) lowerHi(u0 + FloorQuotient(adu - Wide(qLo) * d, -step));
    if (aboveClip) raiseLo(u0 - FloorQuotient((Wide(qHi) + 1) * d - 1 - adu, -step));
  }
  if (lo > hi) return w;
  w.lo = lo;
  w.hi = hi;
  w.v0 = v0;
  w.d = d;
  w.step = step;
  const Wide n = Wide(step) * (lo - u0) + adu;
  if (qAtLo) {
    w.q = step > 0 ? qLo : qHi;
    w.r = static_cast<Int>(n - Wide(w.q) * d);
    return w;
  }
  // An unclipped start needs no division: at u0 the quotient is 0 and at u1 it is dv, both
  // with remainder adu, and the first pixel after u1 is one step on.
  if (du > 0 && lo == u0) {
    w.q = 0;
    w.r = adu;
    return w;
  }
  if (du < 0 && lo == u1 + 1) {
    w.q = dv;
    w.r = adu + step;
    if (w.r >= d) {
      ++w.q;
      w.r -= d;
    } else if (w.r < 0) {
      --w.q;
      w.r += d;
    }
    return w;
  }
  FloorDivide(n, d, w.q, w.r);
  return w;
}

}  // namespace detail

inline ThinLineWalk StartThinLine(const Clip& c, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                                  std::int64_t y1) {
  // Within 2^29 of the origin (every window and every usual drawing) products of two
  // coordinates fit in 64 bits, and so does the whole working.
  // Shifted up by 2^29, every value lies below 2^30, which one test of all of them together
  // tells (the shift wraps round for far-off values, which then lie above).
  constexpr std::uint64_t kSmall = std::uint64_t(1) << 29;
  const auto up = [](std::int64_t v) { return static_cast<std::uint64_t>(v) + kSmall; };
  if ((up(x0) | up(y0) | up(x1) | up(y1) | up(c.left) | up(c.top) | up(c.right) | up(c.bottom)) <
      2 * kSmall) {
    return detail::StartThinLineIn<std::int64_t>(c, x0, y0, x1, y1);
  }
  return detail::StartThinLineIn<__int128>(c, x0, y0, x1, y1);
}

// The same pixels inside clip handed to plot(x, y) one by one, each once, without storing them:
// the back buffer sets them straight away.
template <typename Plot>
void TraceThinLine(const Clip& c, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                   std::int64_t y1, Plot&& plot) {
  using Int = std::int64_t;
  ThinLineWalk w = StartThinLine(c, x0, y0, x1, y1);
  for (Int u = w.lo; u <= w.hi; ++u) {
    const Int v = w.v0 + w.q;
    if (w.xMajor) {
      plot(u, v);
    } else {
      plot(v, u);
    }
    w.r += w.step;
    if (w.r >= w.d) {
      ++w.q;
      w.r -= w.d;
    } else if (w.r < 0) {
      --w.q;
      w.r += w.d;
    }
  }
}

// Sets count + 1 pixels from p, one step along u each and one along v whenever the remainder
// r (out of d, growing by step) runs over. A falling remainder is counted upwards from the
// other side (r' = d - 1 - r), so one loop serves both signs. Both next remainders are worked
// out and one is chosen: the minor step costs no branch (mispredicted at nearly every other
// pixel on lines of every slope) and each pixel waits for no more than an add and a select.
template <typename Set>
void WalkThinLine(std::uint32_t* p, std::int64_t count, std::int64_t r, std::int64_t d,
                  std::int64_t step, std::ptrdiff_t alongU, std::ptrdiff_t alongV, Set&& set) {
  using Int = std::int64_t;
  if (step < 0) {
    r = d - 1 - r;
    step = -step;
    alongV = -alongV;
  }
  const Int stepOver = step - d;
  for (Int n = count;; --n) {
    set(*p);
    if (n == 0) break;
    const Int stay = r + step;
    const Int over = r + stepOver;
    const Int moves = ~(over >> 63);  // all ones when the remainder runs over
    r = over >= 0 ? over : stay;
    p += alongU + (alongV & moves);
  }
}

// TraceThinLine into a buffer of 32-bit pixels, row stride in pixels: set(pixel) for each,
// walking a pointer.
template <typename Set>
void TraceThinLineInto(const Clip& c, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                       std::int64_t y1, std::uint32_t* bits, std::ptrdiff_t stride, Set&& set) {
  using Int = std::int64_t;
  ThinLineWalk w = StartThinLine(c, x0, y0, x1, y1);
  if (w.lo > w.hi) return;
  // Along u one pixel or one row; v moves by the sign of step.
  const std::ptrdiff_t alongU = w.xMajor ? 1 : stride;
  const std::ptrdiff_t alongV = w.xMajor ? stride : 1;
  const Int v = w.v0 + w.q;
  std::uint32_t* p = w.xMajor ? bits + stride * v + w.lo : bits + stride * w.lo + v;
  WalkThinLine(p, w.hi - w.lo, w.r, w.d, w.step, alongU, alongV, set);
}

// The same pixels and the end pixel, for a line whose two ends lie inside the buffer's clip
// (so every pixel does): walked from the end with the lower major coordinate, where the
// quotient is exact and the remainder half a step.
template <typename Set>
void TraceThinLineWithEndInto(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                              std::uint32_t* bits, std::ptrdiff_t stride, Set&& set) {
  using Int = std::int64_t;
  const Int dx = x1 - x0;
  const Int dy = y1 - y0;
  const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  const Int du = xMajor ? dx : dy;
  const Int dv = xMajor ? dy : dx;
  const Int adu = du < 0 ? -du : du;
  const bool forwards = du >= 0;
  const Int startX = forwards ? x0 : x1;
  const Int startY = forwards ? y0 : y1;
  std::uint32_t* p = bits + stride * startY + startX;
  const std::ptrdiff_t alongU = xMajor ? 1 : stride;
  const std::ptrdiff_t alongV = xMajor ? stride : 1;
  WalkThinLine(p, adu, adu, 2 * adu, forwards ? 2 * dv : -2 * dv, alongU, alongV, set);
}

// Fills closed contours by the alternate (even-odd) or the non-zero winding rule.
void FillContours(SpanSet& out, std::span<const std::vector<PointF>> contours, bool evenOdd);

// The pixels whose centres lie nearer than radius to centre.
void AddDisc(SpanSet& out, PointF centre, double radius);

// A pen of width wider than one pixel along the points (pixel centres). Round: round ends
// and joins; otherwise flat ends and bevel joins. Closed joins the last point to the first.
void StrokePolyline(SpanSet& out, std::span<const PointF> points, double width, bool round,
                    bool closed);

namespace detail {

// Clamps a double coordinate into a range just wider than the clip before it becomes an
// integer, so that far-off values neither overflow nor matter (NaN gives lo).
inline std::int64_t ClampToInt(double v, std::int64_t lo, std::int64_t hi) {
  if (!(v >= static_cast<double>(lo))) return lo;
  if (v > static_cast<double>(hi)) return hi;
  return static_cast<std::int64_t>(v);
}

// The first pixel of a run that starts at v, the first whose centre is not left of v, kept
// within a pixel of the clip: ClampToInt(ceil(v - 0.5), ...), with the ceiling taken only of
// a value already clamped, where truncation finds it.
inline std::int64_t RunEdge(double v, const Clip& c) {
  const double u = v - 0.5;
  const std::int64_t lo = c.left - 1;
  const std::int64_t hi = c.right + 1;
  if (!(u >= static_cast<double>(lo))) return lo;
  if (u > static_cast<double>(hi)) return hi;
  const auto t = static_cast<std::int64_t>(u);
  return static_cast<double>(t) < u ? t + 1 : t;
}

// The first row y, kept within [lo, hi], whose centre y + 0.5 is not above v (finite).
std::int64_t FirstRowFrom(double v, std::int64_t lo, std::int64_t hi);

// A disc's rows and, row by row, its run, as AddDisc finds them.
struct DiscRows {
  PointF centre;
  double radius = 0;
  std::int64_t first = 0, end = 0;  // rows [first, end)
  DiscRows(PointF at, double r, const Clip& c);
  void Run(std::int64_t y, const Clip& c, std::int64_t& x0, std::int64_t& x1) const {
    const double dy = static_cast<double>(y) + 0.5 - centre.y;
    const double half = std::sqrt(std::max(0.0, radius * radius - dy * dy));
    x0 = ClampToInt(std::floor(centre.x - half - 0.5) + 1, c.left - 1, c.right + 1);
    x1 = ClampToInt(std::ceil(centre.x + half - 0.5), c.left - 1, c.right + 1);
  }
};

// An edge of a filled outline, upwards, as FillContours crosses it: the rows [first, end)
// whose centres it spans.
struct FillEdge {
  double x0 = 0, y0 = 0, dx = 0, dy = 0;
  int winding = 0;
  std::int64_t first = 0, end = 0;
  double CrossingAt(double yc) const { return x0 + (yc - y0) * dx / dy; }
};

// The edges of the pen's outline along the segment, and its end discs.
struct SegmentStroke {
  FillEdge edges[4];
  int edgeCount = 0;
  std::int64_t rows[12];  // the rows where edges and discs begin or end, sorted
  int rowCount = 0;
  const DiscRows* discs[2] = {nullptr, nullptr};
  int discCount = 0;
};

void SetUpSegmentStroke(SegmentStroke& s, const Clip& c, PointF a, PointF b, double width,
                        const DiscRows* ends);

// The runs of one row from the crossings of several edges (an outline turned inside out by
// rounding), as FillContours finds them by the non-zero rule; answers how many.
int GeneralRowRuns(const SegmentStroke& s, std::int64_t y, const Clip& c, std::int64_t* x0,
                   std::int64_t* x1);

}  // namespace detail

// The pixels StrokePolyline gives for the two points a != b (not closed), handed to
// run(y, x0, x1) as they are found: rows from the top, each row's runs from the left,
// separate (neither overlapping nor touching) and inside the clip. Each pixel comes once, so
// the caller may set it straight into the picture, even by exclusive or.
template <typename Run>
void StrokeSegment(const Clip& c, PointF a, PointF b, double width, bool round, Run&& run) {
  using Int = std::int64_t;
  if (c.IsEmpty()) return;
  const double half = width / 2;
  const detail::DiscRows ends[2] = {{a, round ? half : -1, c}, {b, round ? half : -1, c}};
  detail::SegmentStroke s;
  detail::SetUpSegmentStroke(s, c, a, b, width, ends);
  for (int band = 0; band + 1 < s.rowCount; ++band) {
    const Int from = s.rows[band];
    const Int to = s.rows[band + 1];
    // What spans this band's rows: at most four edges and two discs.
    const detail::FillEdge* active[4];
    int activeCount = 0;
    for (int i = 0; i < s.edgeCount; ++i) {
      if (s.edges[i].first <= from && from < s.edges[i].end) active[activeCount++] = &s.edges[i];
    }
    const detail::DiscRows* discs[2];
    int discCount = 0;
    for (int i = 0; i < s.discCount; ++i) {
      if (s.discs[i]->first <= from && from < s.discs[i]->end) discs[discCount++] = s.discs[i];
    }
    if (activeCount == 2 && discCount == 0) {
      // The usual rows: between two edges (the order of equal crossings does not matter).
      const detail::FillEdge& e = *active[0];
      const detail::FillEdge& f = *active[1];
      for (Int y = from; y < to; ++y) {
        const double yc = static_cast<double>(y) + 0.5;
        Int lo = detail::RunEdge(e.CrossingAt(yc), c);
        Int hi = detail::RunEdge(f.CrossingAt(yc), c);
        if (hi < lo) std::swap(lo, hi);
        lo = std::max(lo, c.left);
        hi = std::min(hi, c.right);
        if (lo < hi) run(y, lo, hi);
      }
      continue;
    }
    for (Int y = from; y < to; ++y) {
      const double yc = static_cast<double>(y) + 0.5;
      Int x0[5];
      Int x1[5];
      int n = 0;
      if (activeCount == 2) {
        const double p = active[0]->CrossingAt(yc);
        const double q = active[1]->CrossingAt(yc);
        x0[0] = detail::RunEdge(p < q ? p : q, c);
        x1[0] = detail::RunEdge(p < q ? q : p, c);
        n = 1;
      } else if (activeCount > 2) {
        n = detail::GeneralRowRuns(s, y, c, x0, x1);
      }
      for (int i = 0; i < discCount; ++i) {
        discs[i]->Run(y, c, x0[n], x1[n]);
        ++n;
      }
      // Inside the clip, in order, merged where they overlap or touch.
      int kept = 0;
      for (int i = 0; i < n; ++i) {
        const Int lo = std::max(x0[i], c.left);
        const Int hi = std::min(x1[i], c.right);
        if (lo >= hi) continue;
        int at = kept++;
        while (at > 0 && x0[at - 1] > lo) {
          x0[at] = x0[at - 1];
          x1[at] = x1[at - 1];
          --at;
        }
        x0[at] = lo;
        x1[at] = hi;
      }
      Int runFrom = 0;
      Int runTo = 0;
      for (int i = 0; i < kept; ++i) {
        if (i > 0 && x0[i] <= runTo) {
          runTo = std::max(runTo, x1[i]);
          continue;
        }
        if (i > 0) run(y, runFrom, runTo);
        runFrom = x0[i];
        runTo = x1[i];
      }
      if (kept > 0) run(y, runFrom, runTo);
    }
  }
}

// The directions, counter-clockwise as seen on the page, from the ray through a start point
// to the ray through an end point; both given relative to a centre, in any common scale with
// y growing downwards. Equal directions take every direction.
class Sweep {
 public:
  Sweep() = default;  // every direction
  Sweep(double startX, double startY, double endX, double endY);
  bool Contains(double x, double y) const;
  bool IsFull() const { return m_full; }

 private:
  bool m_full = true;
  double m_start = 0;
  double m_end = 0;
};

// The outline of the ellipse inscribed in the box (right and bottom excluded), one pixel
// wide, symmetric, 8-connected and touching all four sides of the box; only the directions
// of sweep (from the box's centre) are kept. The box must not be empty.
void AddEllipseOutline(SpanSet& out, std::int64_t left, std::int64_t top, std::int64_t right,
                       std::int64_t bottom, const Sweep& sweep = Sweep());

namespace detail {

// floor(v) as an integer, for |v| below 2^62: inline, where std::floor is a call into the
// maths library at every point of an outline.
inline std::int64_t FloorToInt(double v) {
  constexpr double kLimit = 4611686018427387904.0;  // 2^62
  if (!(v > -kLimit && v < kLimit)) return static_cast<std::int64_t>(std::floor(v));
  const auto i = static_cast<std::int64_t>(v);  // towards zero
  return static_cast<double>(i) > v ? i - 1 : i;
}

// The largest value par + 2k not above v.
inline std::int64_t LatticeFloor(double v, std::int64_t par) {
  return par + 2 * FloorToInt((v - static_cast<double>(par)) / 2);
}

// The value par + 2k nearest v (halves outwards), kept within [par, max].
inline std::int64_t LatticeNearest(double v, std::int64_t par, std::int64_t max) {
  const std::int64_t k = FloorToInt((v - static_cast<double>(par)) / 2 + 0.5);
  return std::clamp(par + 2 * k, par, max);
}

// Calls visit(v) for the lattice values par + 2k in [lo, hi].
template <typename Visit>
void ForLattice(std::int64_t lo, std::int64_t hi, std::int64_t par, Visit&& visit) {
  if (lo > hi) return;
  std::int64_t v = lo;
  if (((v - par) % 2 + 2) % 2 != 0) ++v;
  for (; v <= hi; v += 2) visit(v);
}

// Calls visit(v) for the lattice values of [first, last] whose mirrored pixels
// (centre2 + v) / 2 or (centre2 - v) / 2 fall inside [clipLo, clipHi).
template <typename Visit>
void ForVisibleLattice(std::int64_t first, std::int64_t last, std::int64_t par,
                       std::int64_t centre2, std::int64_t clipLo, std::int64_t clipHi,
                       Visit&& visit) {
  const std::int64_t aLo = std::max(first, 2 * clipLo - centre2);
  const std::int64_t aHi = std::min(last, 2 * (clipHi - 1) - centre2);
  const std::int64_t bLo = std::max(first, centre2 - 2 * (clipHi - 1));
  const std::int64_t bHi = std::min(last, centre2 - 2 * clipLo);
  if (aLo > aHi) {
    ForLattice(bLo, bHi, par, visit);
  } else if (bLo > bHi) {
    ForLattice(aLo, aHi, par, visit);
  } else if (aHi + 1 < bLo || bHi + 1 < aLo) {
    ForLattice(aLo, aHi, par, visit);
    ForLattice(bLo, bHi, par, visit);
  } else {
    ForLattice(std::min(aLo, bLo), std::max(aHi, bHi), par, visit);
  }
}

}  // namespace detail

namespace detail {

// LatticeNearest(b sqrt(max(0, 1 - (t / a)^2)), par, b) with par = b % 2, for the lattice
// values t of [0, a]: the row of an outline's column, or the column of its row. The floating
// formula is the definition; At gives its very answer from a nearby one in integers, a few
// multiplications where the formula takes a division and a square root. With a and b below
// 2^13 the formula strays less than 2^-12 from the true curve, so wherever the curve passes
// farther than 1/256 from the edge between two lattice values the exact answer is the
// formula's; nearer than that, the formula answers itself.
class OutlineLattice {
 public:
  using Int = std::int64_t;
  static constexpr Int kExactBelow = Int(1) << 13;

  OutlineLattice(Int a, Int b)
      : m_b(b), m_par(b % 2), m_ad(static_cast<double>(a)), m_bd(static_cast<double>(b)) {
    if (!Exact(a, b)) return;  // the squares are only wanted, and only fit, below the limit
    m_a2 = a * a;
    m_b2 = b * b;
    m_tolerance = m_a2 * (2 * b + 1);
  }

  static bool Exact(Int a, Int b) { return a < kExactBelow && b < kExactBelow; }

  Int Formula(Int t) const {
    const double u = static_cast<double>(t) / m_ad;
    return LatticeNearest(m_bd * std::sqrt(std::max(0.0, 1 - u * u)), m_par, m_b);
  }

  // The answer at t, searched from near, a lattice value of [par, b] (a neighbouring answer).
  // Both a and b must pass Exact.
  Int At(Int t, Int near) const {
    // a^2 v^2 for the true value v; the answer is the largest lattice value y <= b with
    // y - 1 <= v, so that v < y + 1 unless y is b.
    const Int area = m_b2 * (m_a2 - t * t);
    Int y = near;
    while (y < m_b && (y + 1) * (y + 1) * m_a2 <= area) y += 2;
    while (y > m_par && (y - 1) * (y - 1) * m_a2 > area) y -= 2;
    // (area - e^2 a^2) / (a^2 (v + e)) is how far v lies from the edge e, and v + e < 2b + 1.
    if (y > m_par && (area - (y - 1) * (y - 1) * m_a2) * 256 <= m_tolerance) return Formula(t);
    if (y < m_b && ((y + 1) * (y + 1) * m_a2 - area) * 256 <= m_tolerance) return Formula(t);
    return y;
  }

 private:
  Int m_b, m_par;
  double m_ad, m_bd;
  Int m_a2 = 0, m_b2 = 0, m_tolerance = 0;
};

// The first quadrant's points (X, Y) of the outline of a box of w + 1 by h + 1 pixels (both
// above 0), doubled about its centre (cx2, cy2), handed to mirrored(X, Y) for those whose
// mirror images may fall inside the clip, each once.
template <typename Mirror>
void TraceEllipseQuadrant(const Clip& c, std::int64_t w, std::int64_t h, std::int64_t cx2,
                          std::int64_t cy2, Mirror& mirrored) {
  using Int = std::int64_t;
  const double wd = static_cast<double>(w);
  const double hd = static_cast<double>(h);
  const double diagonal = std::hypot(wd, hd);
  const Int px = w % 2;
  const Int py = h % 2;
  const OutlineLattice rows(w, h);     // the row of a column
  const OutlineLattice columns(h, w);  // the column of a row
  const bool exact = OutlineLattice::Exact(w, h);
  // Where the curve is flatter than 45 degrees one pixel per column, elsewhere one per row;
  // each part runs a pixel past the 45-degree point so that the two meet, and a point both
  // parts reach is left to the columns.
  const Int xLast = std::min(w, detail::LatticeFloor(wd * wd / diagonal + 2, px));
  // Each answer starts from the last one, or from the formula after a jump.
  Int lastX = -4, lastY = 0;
  detail::ForVisibleLattice(px, xLast, px, cx2, c.left, c.right, [&](Int X) {
    lastY = exact && X == lastX + 2 ? rows.At(X, lastY) : rows.Formula(X);
    lastX = X;
    mirrored(X, lastY);
  });
  const Int yLast = std::min(h, detail::LatticeFloor(hd * hd / diagonal + 2, py));
  Int lastRow = -4, lastColumn = 0;
  detail::ForVisibleLattice(py, yLast, py, cy2, c.top, c.bottom, [&](Int Y) {
    const Int X = exact && Y == lastRow + 2 ? columns.At(Y, lastColumn) : columns.Formula(Y);
    lastRow = Y;
    lastColumn = X;
    if (X <= xLast && (exact ? rows.At(X, Y) : rows.Formula(X)) == Y) return;
    mirrored(X, Y);
  });
}

}  // namespace detail

// The pixels of AddEllipseOutline handed to plot(x, y), inside the clip, each once, in no
// particular order: the caller may set them straight into the picture, even by exclusive or.
// Coordinates are doubled about the box's centre (X = 2x - cx2), as in every ellipse here.
template <typename Plot>
void TraceEllipseOutline(const Clip& c, std::int64_t left, std::int64_t top, std::int64_t right,
                         std::int64_t bottom, const Sweep& sweep, Plot&& plot) {
  using Int = std::int64_t;
  const Int w = right - left - 1;
  const Int h = bottom - top - 1;
  if (w < 0 || h < 0) return;
  if (right <= c.left || left >= c.right || bottom <= c.top || top >= c.bottom) return;
  const Int cx2 = left + right - 1;
  const Int cy2 = top + bottom - 1;
  const bool full = sweep.IsFull();
  if (w == 0 || h == 0) {  // one pixel wide or high: every pixel of the box
    for (Int y = std::max(top, c.top); y < std::min(bottom, c.bottom); ++y) {
      const double dy = static_cast<double>(2 * y - cy2);
      for (Int x = std::max(left, c.left); x < std::min(right, c.right); ++x) {
        if (full || sweep.Contains(static_cast<double>(2 * x - cx2), dy)) plot(x, y);
      }
    }
    return;
  }
  // The point (X, Y) of the first quadrant and its mirror images, each pixel once.
  auto mirrored = [&](Int X, Int Y) {
    for (Int sx : {Int(1), Int(-1)}) {
      if (sx < 0 && X == 0) continue;
      const Int x = (cx2 + sx * X) / 2;
      if (x < c.left || x >= c.right) continue;
      for (Int sy : {Int(1), Int(-1)}) {
        if (sy < 0 && Y == 0) continue;
        const Int y = (cy2 + sy * Y) / 2;
        if (y < c.top || y >= c.bottom) continue;
        if (full || sweep.Contains(static_cast<double>(sx * X), static_cast<double>(sy * Y))) {
          plot(x, y);
        }
      }
    }
  };
  // The same where the clip cuts the box (a view showing part of a large outline): each
  // mirror's range of X and of Y inside the clip is worked out once, so that a pixel outside
  // costs two comparisons. X has the parity of w, so cx2 + X = 2 left + w + X is even and
  // halves exactly by a shift, and the same for Y.
  const Int rightLo = 2 * c.left - cx2, rightHi = 2 * (c.right - 1) - cx2;
  const Int leftLo = std::max(cx2 - 2 * (c.right - 1), Int(1)), leftHi = cx2 - 2 * c.left;
  const Int belowLo = 2 * c.top - cy2, belowHi = 2 * (c.bottom - 1) - cy2;
  const Int aboveLo = std::max(cy2 - 2 * (c.bottom - 1), Int(1)), aboveHi = cy2 - 2 * c.top;
  auto clippedMirrored = [&](Int X, Int Y) {
    const bool toRight = X >= rightLo && X <= rightHi;
    const bool toLeft = X >= leftLo && X <= leftHi;
    const bool below = Y >= belowLo && Y <= belowHi;
    const bool above = Y >= aboveLo && Y <= aboveHi;
    const auto point = [&](bool shown, Int sx, Int sy) {
      if (shown &&
          (full || sweep.Contains(static_cast<double>(sx * X), static_cast<double>(sy * Y)))) {
        plot((cx2 + sx * X) >> 1, (cy2 + sy * Y) >> 1);
      }
    };
    point(toRight && below, 1, 1);
    point(toRight && above, 1, -1);
    point(toLeft && below, -1, 1);
    point(toLeft && above, -1, -1);
  };
  const bool cut = left < c.left || right > c.right || top < c.top || bottom > c.bottom;
  if (cut) {
    detail::TraceEllipseQuadrant(c, w, h, cx2, cy2, clippedMirrored);
  } else {
    detail::TraceEllipseQuadrant(c, w, h, cx2, cy2, mirrored);
  }
}

// The same outline drawn with a pen of width pixels centred on it.
void AddEllipseBand(SpanSet& out, std::int64_t left, std::int64_t top, std::int64_t right,
                    std::int64_t bottom, double width, const Sweep& sweep = Sweep());
// The pixels strictly inside the outline's curve.
void AddEllipseInside(SpanSet& out, std::int64_t left, std::int64_t top, std::int64_t right,
                      std::int64_t bottom);
// Where the ray from the box's centre through (x, y) meets the curve of the box's ellipse
// through the centres of its outline pixels, in continuous coordinates.
PointF EllipsePointTowards(std::int64_t left, std::int64_t top, std::int64_t right,
                           std::int64_t bottom, std::int64_t x, std::int64_t y);

// Points along the cubic Bézier segment from p[0] to p[3], close enough to the curve that
// a line between neighbours strays less than a quarter pixel from it.
std::vector<PointF> FlattenBezier(std::span<const PointF, 4> p);
// The same points into out (emptied first), keeping its storage.
void FlattenBezier(std::span<const PointF, 4> p, std::vector<PointF>& out);

}  // namespace zeph::raster
