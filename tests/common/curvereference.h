// A curve item worked out in long double from the values it holds: its points, and how far a
// point lies from a stretch of it. The tests measure cuts and pieces against it.
#pragma once

#include <algorithm>
#include <cmath>

#include "items/drawitem.h"

struct CurveReference {
  using Real = long double;
  Real x[4] = {};
  Real y[4] = {};

  explicit CurveReference(const CDrawItem& curve) {
    int sx = 0;
    int sy = 0;
    int ex = 0;
    int ey = 0;
    double c[4] = {};
    curve.GetStart(sx, sy);
    curve.GetEnd(ex, ey);
    curve.GetControlPoint(0, c[0], c[1]);
    curve.GetControlPoint(1, c[2], c[3]);
    x[0] = sx;
    y[0] = sy;
    x[1] = c[0];
    y[1] = c[1];
    x[2] = c[2];
    y[2] = c[3];
    x[3] = ex;
    y[3] = ey;
  }

  void At(Real t, Real& px, Real& py) const {
    const Real s = 1 - t;
    px = s * s * s * x[0] + 3 * t * s * s * x[1] + 3 * t * t * s * x[2] + t * t * t * x[3];
    py = s * s * s * y[0] + 3 * t * s * s * y[1] + 3 * t * t * s * y[2] + t * t * t * y[3];
  }

  // The distance from (px, py) to the stretch of the curve between parameters lo and hi: the
  // nearest of a thousand samples, then narrowed.
  Real Off(Real px, Real py, Real lo = 0, Real hi = 1) const {
    constexpr int kSamples = 1000;
    const auto distance = [&](Real t) {
      Real qx = 0;
      Real qy = 0;
      At(t, qx, qy);
      return std::hypot(qx - px, qy - py);
    };
    int best = 0;
    for (int i = 1; i <= kSamples; ++i) {
      if (distance(lo + (hi - lo) * i / kSamples) < distance(lo + (hi - lo) * best / kSamples)) {
        best = i;
      }
    }
    Real a = lo + (hi - lo) * std::max(0, best - 1) / kSamples;
    Real b = lo + (hi - lo) * std::min(kSamples, best + 1) / kSamples;
    for (int k = 0; k < 100; ++k) {
      const Real m1 = a + (b - a) / 3;
      const Real m2 = b - (b - a) / 3;
      if (distance(m1) < distance(m2)) {
        b = m2;
      } else {
        a = m1;
      }
    }
    return distance((a + b) / 2);
  }

  // How far another curve strays from the stretch between lo and hi, and that stretch from it:
  // the larger of the two.
  Real Apart(const CDrawItem& piece, Real lo = 0, Real hi = 1) const {
    const CurveReference own(piece);
    Real worst = 0;
    constexpr int kSamples = 40;
    for (int i = 0; i <= kSamples; ++i) {
      Real px = 0;
      Real py = 0;
      own.At(Real(i) / kSamples, px, py);
      worst = std::max(worst, Off(px, py, lo, hi));
      At(lo + (hi - lo) * i / kSamples, px, py);
      worst = std::max(worst, own.Off(px, py, 0, 1));
    }
    return worst;
  }
};
