#pragma once
// Random drawings of the kinds pupils make, for comparing the fill search with the flood
// reference (floodreference.h): school drawings, touching shapes, nearly coincident lines,
// arcs with small gaps, ellipses, curves over lines, and a school drawing at the edge of the
// drawing's coordinates. Each mix makes one drawing from a seed; with `noGaps` a drawing is
// made again until no two outlines nearly meet (no gap between the reference's touch and
// kGapLimit), so that every disagreement counts.
//
// Header only; the items are made by the fill differential's MakeItem
// (common/filldifferential.cpp), which a test or fuzz target using this links too.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/filldifferential.h"
#include "common/floodreference.h"
#include "document/document.h"
#include "items/drawitem.h"
#include "items/geometry.h"

namespace floodref {

enum class Mix {
  kSchool,
  kTouching,
  kNearlyCoincident,
  kArcGaps,
  kEllipses,
  kCurves,
  kEdge,
  kTwiceDrawn,
  kCount
};

inline const char* MixName(Mix mix) {
  switch (mix) {
    case Mix::kSchool:
      return "school drawings";
    case Mix::kTouching:
      return "touching shapes";
    case Mix::kTwiceDrawn:
      return "sides drawn twice, doors";
    case Mix::kNearlyCoincident:
      return "nearly coincident lines";
    case Mix::kArcGaps:
      return "arcs with small gaps";
    case Mix::kEllipses:
      return "ellipses";
    case Mix::kCurves:
      return "curves over lines";
    case Mix::kEdge:
      return "items at the drawing's edge";
    default:
      return "?";
  }
}

// A row a mix asks to have clicked, between two x, with its y: a scan along it passes through
// an item's end where the search must count a crossing once (a door arc's end on its wall),
// which clicks placed at random clear of the outlines would hardly ever meet.
struct ClickRow {
  int y;
  int x0;
  int x1;
};

// The sheet the drawings are made on.
inline constexpr int kMixWidth = 120000;
inline constexpr int kMixHeight = 90000;

// Makes items in a drawing (as the fill differential makes its shapes), each moved by an
// offset.
class CMixBuilder {
 public:
  CMixBuilder(CZephDoc& doc, std::mt19937& random, int dx = 0, int dy = 0)
      : m_doc(doc), m_random(random), m_dx(dx), m_dy(dy) {}

  double Uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(m_random);
  }
  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
  bool Chance(double p) { return Uniform(0.0, 1.0) < p; }

  void Line(int x1, int y1, int x2, int y2) {
    if (x1 == x2 && y1 == y2) return;
    Add({Kind::kLine, {X(x1), Y(y1), X(x2), Y(y2)}});
  }
  void Rect(int x0, int y0, int x1, int y1) {
    Line(x0, y0, x1, y0);
    Line(x1, y0, x1, y1);
    Line(x1, y1, x0, y1);
    Line(x0, y1, x0, y0);
  }
  void Circle(int cx, int cy, int r) {
    if (r < 1) return;
    Add({Kind::kCircle, {X(cx), Y(cy), double(r)}});
  }
  // An arc about (cx, cy) of radius r counter-clockwise from angle a0 through `sweep`.
  void Arc(double cx, double cy, double r, double a0, double sweep) {
    const auto at = [](double v) { return static_cast<int>(std::lround(v)); };
    ArcBetween(at(cx + r * std::cos(a0)), at(cy + r * std::sin(a0)),
               at(cx + r * std::cos(a0 + sweep)), at(cy + r * std::sin(a0 + sweep)), sweep);
  }
  // An arc from one end to the other through `sweep` counter-clockwise, its centre where the
  // ends put it.
  void ArcBetween(int x1, int y1, int x2, int y2, double sweep) {
    Add({Kind::kArc, {X(x1), Y(y1), X(x2), Y(y2), sweep}});
  }
  // Asks for a click on row y between x0 and x1.
  void AimRow(int y, int x0, int x1) {
    m_rows.push_back({static_cast<int>(Y(y)), static_cast<int>(X(x0)), static_cast<int>(X(x1))});
  }
  const std::vector<ClickRow>& Rows() const { return m_rows; }
  void Ellipse(int cx, int cy, int a, int b, double rotation) {
    if (a < 1 || b < 1) return;
    Add({Kind::kEllipse, {X(cx), Y(cy), double(a), double(b), rotation}});
  }
  void Curve(int sx, int sy, double c1x, double c1y, double c2x, double c2y, int ex, int ey) {
    Add({Kind::kCurve, {X(sx), Y(sy), X(c1x), Y(c1y), X(c2x), Y(c2y), X(ex), Y(ey)}});
  }

 private:
  using Kind = filldiff::Shape::Kind;
  double X(double x) const { return x + m_dx; }
  double Y(double y) const { return y + m_dy; }
  void Add(const filldiff::Shape& shape) {
    DrawItemPtr item = filldiff::MakeItem(shape);
    if (item && item->IsValid()) m_doc.AddItem(item);
  }

  CZephDoc& m_doc;
  std::mt19937& m_random;
  int m_dx;
  int m_dy;
  std::vector<ClickRow> m_rows;
};

namespace detail {

// Rectangles, lines, circles and arcs anywhere on the sheet.
inline void School(CMixBuilder& b, int count) {
  const auto at = [](double v) { return static_cast<int>(std::lround(v)); };
  for (int i = 0; i < count; ++i) {
    const double shape = b.Uniform(0, 100);
    if (shape < 30) {
      const double w = b.Uniform(8000, 60000), h = b.Uniform(8000, 60000);
      const double x = b.Uniform(0, kMixWidth - w), y = b.Uniform(0, kMixHeight - h);
      b.Rect(at(x), at(y), at(x + w), at(y + h));
    } else if (shape < 60) {
      const double length = b.Uniform(8000, 100000), angle = b.Uniform(0, M_PI);
      const double dx = length * std::cos(angle), dy = length * std::sin(angle);
      const double mx = b.Uniform(std::abs(dx) / 2, kMixWidth - std::abs(dx) / 2);
      const double my = b.Uniform(dy / 2, std::max(dy / 2, kMixHeight - dy / 2));
      b.Line(at(mx - dx / 2), at(my - dy / 2), at(mx + dx / 2), at(my + dy / 2));
    } else if (shape < 85) {
      const double r = b.Uniform(2000, 30000);
      const double cx = b.Uniform(r, kMixWidth - r), cy = b.Uniform(r, kMixHeight - r);
      b.Circle(at(cx), at(cy), at(r));
    } else {
      const double r = b.Uniform(5000, 30000);
      const double cx = b.Uniform(r, kMixWidth - r), cy = b.Uniform(r, kMixHeight - r);
      const double from = b.Uniform(0, 2 * M_PI), sweep = b.Uniform(M_PI / 2, M_PI);
      b.Arc(cx, cy, r, from, sweep);
    }
  }
}

// Shapes that touch: a halved rectangle with a circle resting on the halving line, a circle
// or an ellipse in its box, two circles side by side in theirs, a circle touching a side or
// another circle from inside, two circles touching outside, an ellipse in a box with a side
// left out among four crossing circles; each with a few school items. Shapes touching at their
// left or right ask to have the row of the tangent point clicked, where a scan passes through
// it.
inline void Touching(CMixBuilder& b) {
  const int groups = b.Int(1, 3);
  for (int g = 0; g < groups; ++g) {
    // Sizes of whole eighths, so that halves, quarters and centres are whole units and
    // shapes meant to touch do not miss by a rounding.
    const int w = 8 * b.Int(1250, 6250);
    const int h = 8 * b.Int(1250, 5000);
    const int x = b.Int(0, kMixWidth - w);
    const int y = b.Int(0, kMixHeight - h);
    const int cx = x + w / 2, cy = y + h / 2;
    switch (b.Int(0, 7)) {
      case 0: {
        b.Rect(x, y, x + w, y + h);
        b.Line(x, cy, x + w, cy);
        const int r = std::min(w, h) / 4;
        if (b.Chance(0.5)) {
          b.Circle(b.Int(x + r, x + w - r), cy + r, r);
        } else {
          b.Circle(b.Int(x + r, x + w - r), cy - r, r);
        }
        break;
      }
      case 1:
        b.Rect(x, y, x + w, y + h);
        if (b.Chance(0.5)) {
          b.Ellipse(cx, cy, w / 2, h / 2, 0.0);
        } else {
          b.Ellipse(cx, cy, h / 2, w / 2, M_PI / 2);
        }
        b.AimRow(cy, x, x + w);
        break;
      case 2: {
        const int r = h / 2;
        b.Rect(x, y, x + 4 * r, y + h);
        b.Circle(x + r, cy, r);
        b.Circle(x + 3 * r, cy, r);
        b.AimRow(cy, x, x + 4 * r);
        break;
      }
      case 3: {
        b.Rect(x, y, x + w, y + h);
        // Clear of the other sides by a few hundred units, or touching them too.
        const int r = b.Chance(0.2) ? std::min(w, h) / 2
                                    : b.Int(std::min(w, h) / 8, std::min(w, h) / 2 - 400);
        const int side = b.Int(0, 3);
        switch (side) {
          case 0:
            b.Circle(x + w - r, cy, r);
            break;
          case 1:
            b.Circle(x + r, cy, r);
            break;
          case 2:
            b.Circle(cx, y + h - r, r);
            break;
          default:
            b.Circle(cx, y + r, r);
            break;
        }
        if (side <= 1) b.AimRow(cy, x, x + w);
        break;
      }
      case 4: {
        const int big = std::min(w, h) / 2;
        const int small = b.Int(big / 5, big - big / 5);
        const int d = big - small;
        const int side = b.Int(0, 3);
        b.Circle(cx, cy, big);
        b.Circle(cx + (side == 0   ? d
                       : side == 2 ? -d
                                   : 0),
                 cy + (side == 1   ? d
                       : side == 3 ? -d
                                   : 0),
                 small);
        if (side % 2 == 0) b.AimRow(cy, cx - big, cx + big);
        break;
      }
      case 5: {
        const int r1 = std::min(w, h) / 4;
        const int r2 = b.Int(r1 / 2, r1);
        b.Circle(cx - r2, cy, r1);
        b.Circle(cx + r1, cy, r2);
        b.AimRow(cy, cx - r2 - r1, cx + r1 + r2);
        break;
      }
      case 7: {
        // An ellipse in its box with one side left out, among four circles that cross it and
        // each other.
        const int sides = b.Int(0, 3);
        if (sides != 0) b.Line(x, y, x + w, y);
        if (sides != 1) b.Line(x + w, y, x + w, y + h);
        if (sides != 2) b.Line(x + w, y + h, x, y + h);
        if (sides != 3) b.Line(x, y + h, x, y);
        b.Ellipse(cx, cy, w / 2, h / 2, 0.0);
        const int r = std::min(w, h) / 4;
        for (int k = 0; k < 4; ++k) {
          b.Circle(cx + (k % 2 == 0 ? -1 : 1) * b.Int(r / 2, w / 2),
                   cy + (k / 2 == 0 ? -1 : 1) * b.Int(r / 4, h / 2), b.Int(r / 2, r));
        }
        break;
      }
      default: {
        // A square with its inscribed circle, cut by a diagonal.
        const int s = std::min(w, h);
        b.Rect(x, y, x + s, y + s);
        b.Circle(x + s / 2, y + s / 2, s / 2);
        if (b.Chance(0.5)) b.Line(x, y, x + s, y + s);
        b.AimRow(y + s / 2, x, x + s);
        break;
      }
    }
  }
  School(b, b.Int(0, 4));
}

// Lines that nearly coincide: a box whose bottom rises a unit or two over its width, across
// a rectangle's side; lines a few units off level or upright; three lines through nearly one
// point.
inline void NearlyCoincident(CMixBuilder& b) {
  const int groups = b.Int(1, 3);
  for (int g = 0; g < groups; ++g) {
    const int x = b.Int(0, kMixWidth - 60000);
    const int y = b.Int(0, kMixHeight - 50000);
    switch (b.Int(0, 2)) {
      case 0: {
        // The rectangle, and the box straddling its left side.
        const int rw = b.Int(30000, 55000), rh = b.Int(30000, 48000);
        b.Rect(x + 8000, y, x + 8000 + rw, y + rh);
        const int bx0 = x, bx1 = x + b.Int(20000, rw);
        const int by0 = y + b.Int(4000, rh / 2), by1 = by0 + b.Int(8000, rh / 2);
        const int rise = b.Int(1, 3);
        b.Line(bx0, by0, bx1, by0 + rise);
        b.Line(bx1, by0 - 5000, bx1, by1);
        b.Line(bx0, by0 - 5000, bx0, by1);
        b.Line(bx0, by1, bx1, by1);
        break;
      }
      case 1: {
        // Lines a unit or two off level or upright across a rectangle.
        const int rw = b.Int(20000, 55000), rh = b.Int(20000, 45000);
        b.Rect(x, y, x + rw, y + rh);
        for (int k = b.Int(1, 3); k > 0; --k) {
          const int off = b.Int(-3, 3);
          if (b.Chance(0.5)) {
            const int ly = b.Int(y + 2000, y + rh - 2000);
            b.Line(x - 3000, ly, x + rw + 3000, ly + off);
          } else {
            const int lx = b.Int(x + 2000, x + rw - 2000);
            b.Line(lx, y - 3000, lx + off, y + rh + 3000);
          }
        }
        break;
      }
      default: {
        // Three lines through nearly one point, in a rectangle.
        const int rw = b.Int(30000, 55000), rh = b.Int(30000, 45000);
        b.Rect(x, y, x + rw, y + rh);
        const int px = x + rw / 2, py = y + rh / 2;
        for (int k = 0; k < 3; ++k) {
          const double angle = b.Uniform(0, M_PI);
          const double ox = px + b.Int(-20, 20), oy = py + b.Int(-20, 20);
          const double reach = 2.0 * (rw + rh);
          b.Line(static_cast<int>(std::lround(ox - reach * std::cos(angle))),
                 static_cast<int>(std::lround(oy - reach * std::sin(angle))),
                 static_cast<int>(std::lround(ox + reach * std::cos(angle))),
                 static_cast<int>(std::lround(oy + reach * std::sin(angle))));
        }
        break;
      }
    }
  }
  School(b, b.Int(0, 3));
}

// Arcs of most of a turn whose gap is at least a few hundred units wide, with lines through
// the gaps and circles over them.
inline void ArcGaps(CMixBuilder& b) {
  for (int k = b.Int(2, 5); k > 0; --k) {
    const double r = b.Uniform(5000, 25000);
    const double gap = b.Uniform(600.0 / r, 0.6);
    const double cx = b.Uniform(r, kMixWidth - r), cy = b.Uniform(r, kMixHeight - r);
    const double a0 = b.Uniform(0, 2 * M_PI);
    b.Arc(cx, cy, r, a0, 2 * M_PI - gap);
    if (b.Chance(0.6)) {
      // A line from inside out through the gap.
      const double mid = a0 - gap / 2;
      b.Line(static_cast<int>(cx + 0.3 * r * std::cos(mid)),
             static_cast<int>(cy + 0.3 * r * std::sin(mid)),
             static_cast<int>(cx + 1.8 * r * std::cos(mid)),
             static_cast<int>(cy + 1.8 * r * std::sin(mid)));
    }
  }
  School(b, b.Int(2, 8));
}

// Ellipses turned any way, over one another and over rectangles and lines.
inline void Ellipses(CMixBuilder& b) {
  for (int k = b.Int(2, 6); k > 0; --k) {
    const int a = b.Int(5000, 35000);
    const int e = std::max(1, static_cast<int>(a * b.Uniform(0.3, 1.0)));
    const int cx = b.Int(a, kMixWidth - a), cy = b.Int(a, kMixHeight - a);
    b.Ellipse(cx, cy, a, e, b.Uniform(0, M_PI));
  }
  School(b, b.Int(1, 6));
}

// Curves across lines and rectangles.
inline void Curves(CMixBuilder& b) {
  for (int k = b.Int(2, 5); k > 0; --k) {
    const int sx = b.Int(0, kMixWidth), sy = b.Int(0, kMixHeight);
    const int ex = b.Int(0, kMixWidth), ey = b.Int(0, kMixHeight);
    const double c1x = b.Uniform(0, kMixWidth), c1y = b.Uniform(0, kMixHeight);
    const double c2x = b.Uniform(0, kMixWidth), c2y = b.Uniform(0, kMixHeight);
    b.Curve(sx, sy, c1x, c1y, c2x, c2y, ex, ey);
  }
  School(b, b.Int(3, 8));
}

// Sides drawn twice a unit or two apart (parallel, or from one corner rising at the far end),
// boxes whose side is two overlapping pieces a unit or two apart, rooms with a door (its arc
// ending at its lowest or highest point on the wall, with or without its leaf), and arcs
// ending where they touch a line.
inline void TwiceDrawn(CMixBuilder& b) {
  const int groups = b.Int(1, 3);
  for (int g = 0; g < groups; ++g) {
    const int w = b.Int(20000, 60000);
    const int h = b.Int(20000, 50000);
    const int x = b.Int(0, kMixWidth - w);
    const int y = b.Int(0, kMixHeight - h);
    const int apart = b.Int(1, 2);
    switch (b.Int(0, 3)) {
      case 0:
        b.Rect(x, y, x + w, y + h);
        if (b.Chance(0.5)) {
          b.Line(x, y + apart, x + w, y + apart);
        } else {
          b.Line(x, y, x + w, y + apart);
        }
        break;
      case 1: {
        // The left side as two pieces overlapping by a third of it.
        b.Line(x, y, x + w, y);
        b.Line(x + w, y, x + w, y + h);
        b.Line(x + w, y + h, x, y + h);
        b.Line(x, y + h, x, y + h / 3);
        b.Line(x + apart, y + 2 * h / 3, x + apart, y);
        break;
      }
      case 2: {
        b.Rect(x, y, x + w, y + h);
        const int d = b.Int(5000, std::min(w, h) / 2);
        // A door of an odd width is drawn by hand, its end on the other wall a unit farther
        // than its end on the left wall: its centre lies half a unit off the corner, and its end
        // on the left wall half a unit from its true lowest (or highest) point. Chosen from the
        // width, so that the random numbers, and every other drawing of a seed, stay as they
        // were.
        const int far = d % 2 != 0 ? d + 1 : d;
        // About the top-left corner from the wall below it, or about the bottom-left corner
        // from the wall above it. A click on the row of the arc's end on the left wall, right
        // of the door (and of its leaf), must fill the room.
        if (b.Chance(0.5)) {
          b.ArcBetween(x, y + h - d, x + far, y + h, M_PI / 2);
          const bool leaf = b.Chance(0.5);
          if (leaf) b.Line(x, y + h - d, x + d / 3, y + h - d);
          b.AimRow(y + h - d, x + (leaf ? d / 3 : 0), x + w);
        } else {
          b.ArcBetween(x + far, y, x, y + d, M_PI / 2);
          const bool leaf = b.Chance(0.5);
          if (leaf) b.Line(x, y + d, x + d / 3, y + d);
          b.AimRow(y + d, x + (leaf ? d / 3 : 0), x + w);
        }
        break;
      }
      default: {
        // A line, and an arc ending at its lowest point on it.
        const int r = b.Int(5000, std::min(w, h) / 2);
        const int cx = x + w / 2;
        const double sweep = b.Uniform(M_PI / 2, 3 * M_PI / 2);
        b.Line(x, y, x + w, y);
        b.Arc(cx, y + r, r, -M_PI / 2 - sweep, sweep);
        break;
      }
    }
  }
  School(b, b.Int(0, 4));
}

}  // namespace detail

// The drawing of a mix from a seed (a document that records no undo); with `noGaps`, made
// again (from the same random numbers going on) until no two outlines nearly meet. `rows`,
// if given, gets the rows the drawing asks to have clicked (see ClickRow).
inline std::unique_ptr<CZephDoc> MakeMixDrawing(Mix mix, std::uint32_t seed, bool noGaps,
                                                std::vector<ClickRow>* rows = nullptr) {
  std::mt19937 random(seed);
  std::unique_ptr<CZephDoc> made;
  for (int attempt = 0; attempt < 50; ++attempt) {
    made = std::make_unique<CZephDoc>(DocumentRole::kAuxiliary);
    CZephDoc& doc = *made;
    int dx = 0;
    int dy = 0;
    if (mix == Mix::kEdge) {
      // Against one corner of the coordinates' range.
      const bool right = random() % 2 == 0;
      const bool top = random() % 2 == 0;
      dx = right ? 50000000 - kMixWidth : -50000000;
      dy = top ? 30000000 - kMixHeight : -30000000;
    }
    CMixBuilder b(doc, random, dx, dy);
    switch (mix) {
      case Mix::kTouching:
        detail::Touching(b);
        break;
      case Mix::kNearlyCoincident:
        detail::NearlyCoincident(b);
        break;
      case Mix::kArcGaps:
        detail::ArcGaps(b);
        break;
      case Mix::kEllipses:
        detail::Ellipses(b);
        break;
      case Mix::kCurves:
        detail::Curves(b);
        break;
      case Mix::kTwiceDrawn:
        detail::TwiceDrawn(b);
        break;
      default:
        detail::School(b, b.Int(6, 18));
        break;
    }
    if (rows != nullptr) *rows = b.Rows();
    // Pieces a unit or two apart are what the mix of sides drawn twice is for: its drawings
    // are kept as made, the reference discounting what their near misses leave open.
    if (!noGaps || mix == Mix::kTwiceDrawn) break;
    bool crowded = false;
    if (NearMisses(OutlinesOf(doc), &crowded).empty() && !crowded) break;
  }
  return made;
}

// A click on the row between its ends, clear of the outlines where 50 tries find one: false
// where none does.
inline bool ClickOnRow(const CFloodReference& reference, std::mt19937& random, const ClickRow& row,
                       int& x, int& y) {
  std::uniform_int_distribution<int> ux(std::min(row.x0, row.x1), std::max(row.x0, row.x1));
  y = row.y;
  for (int attempt = 0; attempt < 50; ++attempt) {
    x = ux(random);
    if (reference.IsClear(x, y)) return true;
  }
  return false;
}

}  // namespace floodref
