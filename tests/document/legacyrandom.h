#pragma once
// Random old drawings for the conversion of old hatches: rectangles and arcs, hatched at
// random angles and spacings, with some ends cut short or moved, walls left out and stray
// segments added.
#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "doc_fixture.h"
#include "items/legacysegment.h"

inline CLegacySegment OldRecord(int x1, int y1, int x2, int y2, int object, int kind, int spacing) {
  CLegacySegment r;
  r.SetStart(x1, y1);
  r.SetEnd(x2, y2);
  r.SetGroupNumber(static_cast<std::int16_t>(object));
  r.SetState(kind);
  r.SetCode(spacing);
  return r;
}

// Adds the walls to doc and the hatch records to its old segments; keptTenths of ten walls
// are kept (on average). The number of hatches.
inline int AddRandomOldHatches(CZephDoc& doc, unsigned seed, int keptTenths = 9) {
  std::mt19937 random(seed);
  auto uniform = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::vector<CLegacySegment>& records = doc.GetLegacySegments();
  const int hatches = uniform(1, 5);
  for (int object = 1; object <= hatches; ++object) {
    const int x0 = uniform(-200000, 200000);
    const int y0 = uniform(-200000, 200000);
    const int x1 = x0 + uniform(5000, 80000);
    const int y1 = y0 + uniform(5000, 80000);
    DrawItemPtr sides[] = {MakeLine(x0, y0, x1, y0), MakeLine(x1, y0, x1, y1),
                           MakeLine(x1, y1, x0, y1), MakeLine(x0, y1, x0, y0)};
    for (DrawItemPtr& side : sides) {
      if (uniform(0, 9) >= 10 - keptTenths) doc.AddItem(side);
    }
    if (uniform(0, 3) == 0) {
      DrawItemPtr arc = CreateItem(kItemArc);
      arc->SetStart(x0, y0);
      arc->SetEnd(x1, y1);
      arc->SetAngle(uniform(1, 5) * 0.5);
      arc->Recalculate();
      doc.AddItem(arc);
    }
    // Parallel lines across the rectangle, clipped to it.
    const double h = uniform(0, 3141) / 1000.0;
    const int spacing = uniform(1500, 8000);
    const int kind = uniform(0, 4);
    const double nx = -std::sin(h);
    const double ny = std::cos(h);
    const double cx = (x0 + x1) / 2.0;
    const double cy = (y0 + y1) / 2.0;
    for (int k = -40; k <= 40; ++k) {
      const double px = cx + nx * k * spacing;
      const double py = cy + ny * k * spacing;
      double t0 = -1e9, t1 = 1e9;
      const double d[2] = {std::cos(h), std::sin(h)};
      const double p[2] = {px, py};
      const double lo[2] = {static_cast<double>(x0), static_cast<double>(y0)};
      const double hi[2] = {static_cast<double>(x1), static_cast<double>(y1)};
      bool inside = true;
      for (int axis = 0; axis < 2 && inside; ++axis) {
        if (std::fabs(d[axis]) < 1e-12) {
          inside = p[axis] > lo[axis] && p[axis] < hi[axis];
          continue;
        }
        double a = (lo[axis] - p[axis]) / d[axis];
        double b = (hi[axis] - p[axis]) / d[axis];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
      }
      if (!inside || t1 - t0 < 10) continue;
      if (uniform(0, 19) == 0) continue;
      int sx = static_cast<int>(std::lround(px + d[0] * t0));
      int sy = static_cast<int>(std::lround(py + d[1] * t0));
      int ex = static_cast<int>(std::lround(px + d[0] * t1));
      int ey = static_cast<int>(std::lround(py + d[1] * t1));
      if (uniform(0, 9) == 0) ex = sx + (ex - sx) / 2;
      if (uniform(0, 9) == 0) sy += uniform(-900, 900);
      CLegacySegment r = OldRecord(sx, sy, ex, ey, object, kind, spacing);
      r.SetColour(object);
      if (r.IsValid()) records.push_back(r);
    }
    for (int stray = uniform(0, 3); stray > 0; --stray) {
      const int sx = uniform(x0, x1);
      const int sy = uniform(y0, y1);
      // Drawn one by one: the order a call's arguments are worked out in is the compiler's.
      const int dy = uniform(1, 9000);
      const int dx = uniform(-9000, 9000);
      CLegacySegment r = OldRecord(sx, sy, sx + dx, sy + dy, object, kind, spacing);
      records.push_back(r);
    }
  }
  return hatches;
}
