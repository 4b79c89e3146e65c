#include "items/solvers.h"

#include <algorithm>
#include <cmath>

#include "support/constants.h"

bool IsNegligible(double x) { return std::fabs(x) < 1e-14; }

double CubeRoot(double x) { return x >= 0.0 ? std::pow(x, 1.0 / 3.0) : -std::pow(-x, 1.0 / 3.0); }

namespace {

bool AllFinite(const double* c, int n) {
  return std::all_of(c, c + n, [](double v) { return std::isfinite(v); });
}

// Removes roots that are not finite (a huge quotient of a nearly negligible coefficient),
// keeping the order of the rest.
std::int16_t KeepFinite(double* s, int count) {
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    if (std::isfinite(s[i])) s[kept++] = s[i];
  }
  return static_cast<std::int16_t>(kept);
}

int Quadratic(const double* c, double* s) {
  if (IsNegligible(c[2])) {
    if (IsNegligible(c[1])) return 0;
    s[0] = -c[0] / c[1];
    return 1;
  }
  const double p = c[1] / (2.0 * c[2]);
  const double q = c[0] / c[2];
  const double d = p * p - q;
  if (IsNegligible(d)) {
    s[0] = -p;
    return 1;
  }
  if (d < 0.0) return 0;
  const double root = std::sqrt(d);
  s[0] = root - p;
  s[1] = -root - p;
  return 2;
}

int Cubic(const double* c, double* s) {
  if (IsNegligible(c[3])) return Quadratic(c, s);
  const double a = c[2] / c[3];
  const double b = c[1] / c[3];
  const double cc = c[0] / c[3];
  const double third = 1.0 / 3.0;
  const double p = third * (b - third * a * a);
  const double q = 0.5 * (0.07407407407407407 * a * a * a - third * a * b + cc);
  const double d = q * q + p * p * p;
  int count = 0;
  if (IsNegligible(d)) {
    if (IsNegligible(q)) {
      s[0] = 0.0;
      count = 1;
    } else {
      const double u = CubeRoot(-q);
      s[0] = 2.0 * u;
      s[1] = -u;
      count = 2;
    }
  } else if (d < 0.0) {
    // Rounding can put the quotient just outside -1..1, where acos has no value.
    const double cosine = std::clamp(-q / std::sqrt(-p * p * p), -1.0, 1.0);
    const double phi = third * std::acos(cosine);
    const double t = 2.0 * std::sqrt(-p);
    const double piThird = kPi / 3.0;
    s[0] = t * std::cos(phi);
    s[1] = -t * std::cos(phi + piThird);
    s[2] = -t * std::cos(phi - piThird);
    count = 3;
  } else {
    const double root = std::sqrt(d);
    const double u = CubeRoot(root - q);
    const double v = -CubeRoot(root + q);
    s[0] = u + v;
    count = 1;
  }
  const double shift = third * a;
  for (int i = 0; i < count; ++i) s[i] -= shift;
  return count;
}

}  // namespace

std::int16_t SolveQuadratic(const double* c, double* s) {
  if (!AllFinite(c, 3)) return 0;
  return KeepFinite(s, Quadratic(c, s));
}

std::int16_t SolveCubic(const double* c, double* s) {
  if (!AllFinite(c, 4)) return 0;
  return KeepFinite(s, Cubic(c, s));
}

namespace {

// Parts of the coefficients' size below which a polynomial's value counts as 0 at an extremum.
// Where the value stays on its own side of 0 (a double root, or a near miss), the callers check
// every root against their curves anyway, so a generous limit costs nothing but a candidate they
// reject. Where it passes 0 by no more than the rounding of coefficients that come out of
// geometry (a few units in the last place of the largest terms), the two roots beside it are
// rounding too: a touching pair whose two copies would otherwise land apart.
constexpr double kTouchingLimit = 1e-9;
constexpr double kRoundingLimit = 1e-15;
// The roots searched for lie in -1..1; the search never needs more steps than this.
constexpr int kMaxRootSteps = 200;

double ValueAt(const double* p, int degree, double x) {
  double value = p[degree];
  for (int k = degree - 1; k >= 0; --k) value = value * x + p[k];
  return value;
}

double SlopeAt(const double* p, int degree, double x) {
  double slope = degree * p[degree];
  for (int k = degree - 1; k >= 1; --k) slope = slope * x + k * p[k];
  return slope;
}

// The size of the coefficients, against which a value counts as 0 or not. Not the size of the
// terms at the point: near x = 0 that is the constant term alone, which for a double root at 0
// is itself nothing but rounding.
double SizeOf(const double* p, int degree) {
  double size = 0.0;
  for (int k = 0; k <= degree; ++k) size += std::fabs(p[k]);
  return size;
}

double CurvatureAt(const double* p, int degree, double x) {
  double curvature = degree * (degree - 1) * p[degree];
  for (int k = degree - 1; k >= 2; --k) curvature = curvature * x + k * (k - 1) * p[k];
  return curvature;
}

// Where p, starting from value at its turn at, reaches 0 towards direction if it were the
// parabola of its curvature there; NaN where that parabola does not.
double ParabolaRoot(const double* p, int degree, double at, double value, double direction) {
  const double curvature = CurvatureAt(p, degree, at);
  if (!(value * curvature < 0.0)) return std::nan("");
  return at + direction * std::sqrt(-2.0 * value / curvature);
}

// The root of p between lo and hi, where p changes sign (from valueLo to valueHi) and nothing
// else; turnLo and turnHi tell which ends are turns of p. Newton's steps from the first guess;
// a step that would leave the bracket is replaced by where the chord across it meets 0 (an end
// that has come to lie on the root draws the chord there at once) or by its middle. Beside a
// turn the parabola of p's curvature there guesses well (a chord does not: it ends where p is
// flat); elsewhere the chord does. A step below kSettled (the roots lie in -1..1) leaves an
// error of about its square, far below the last place, so the root is taken there.
double RootInBracket(const double* p, int degree, double lo, double hi, double valueLo,
                     double valueHi, bool turnLo, bool turnHi) {
  constexpr double kSettled = 1e-12;
  const auto chord = [&] {
    const double x = lo - valueLo * (hi - lo) / (valueHi - valueLo);
    return x > lo && x < hi ? x : 0.5 * (lo + hi);
  };
  double x = chord();
  if (turnLo && (!turnHi || std::fabs(valueLo) <= std::fabs(valueHi))) {
    x = ParabolaRoot(p, degree, lo, valueLo, 1.0);
  } else if (turnHi) {
    x = ParabolaRoot(p, degree, hi, valueHi, -1.0);
  }
  if (!(x > lo && x < hi)) x = chord();
  double width = hi - lo;
  for (int step = 0; step < kMaxRootSteps; ++step) {
    const double value = ValueAt(p, degree, x);
    if (value == 0.0) return x;
    if ((value < 0.0) == (valueLo < 0.0)) {
      lo = x;
      valueLo = value;
    } else {
      hi = x;
      valueHi = value;
    }
    // A chord from an end that stays put can creep along a flat stretch: unless the bracket
    // halved, its middle is taken instead.
    const bool halved = hi - lo < 0.5 * width;
    width = hi - lo;
    if (width < kSettled) return x;
    double next = x - value / SlopeAt(p, degree, x);
    if (!(next > lo && next < hi)) {
      next = halved ? chord() : 0.5 * (lo + hi);
    } else if (std::fabs(next - x) < kSettled) {
      return next;
    }
    if (next == x) break;
    x = next;
  }
  return x;
}

// The real roots of p (degree 1..4; the leading coefficient may be 0 or tiny) in lo..hi,
// ascending, at most the degree of them. Between two extrema p is monotone and has a root only
// where its sign changes. An extremum where p comes within rounding of 0 is a double root and
// is given twice, in place of any roots beside it.
int RootsBetween(const double* p, int degree, double lo, double hi, double* roots) {
  if (degree == 1) {
    if (p[1] == 0.0) return 0;
    const double x = -p[0] / p[1];
    if (!(x >= lo && x <= hi)) return 0;
    roots[0] = x;
    return 1;
  }
  double slope[4];
  for (int k = 0; k < degree; ++k) slope[k] = (k + 1) * p[k + 1];
  double turns[4];
  const int turnCount = RootsBetween(slope, degree - 1, lo, hi, turns);
  double at[5];
  double value[5];
  int points = 0;
  at[points++] = lo;
  for (int i = 0; i < turnCount; ++i) {
    if (turns[i] > at[points - 1] && turns[i] < hi) at[points++] = turns[i];
  }
  at[points++] = hi;
  for (int i = 0; i < points; ++i) value[i] = ValueAt(p, degree, at[i]);
  const double size = SizeOf(p, degree);
  // 2 for an extremum taken as a double root, 1 for a root of its own (a flat turn at 0).
  int copies[5] = {0, 0, 0, 0, 0};
  for (int i = 1; i + 1 < points; ++i) {
    const double before = value[i - 1] - value[i];
    const double after = value[i + 1] - value[i];
    const bool extremum = (before > 0.0) == (after > 0.0);
    const bool ownSide = value[i] * before >= 0.0;
    const double limit = (ownSide ? kTouchingLimit : kRoundingLimit) * size;
    if (extremum && std::fabs(value[i]) <= limit) {
      copies[i] = 2;
    } else if (value[i] == 0.0) {
      copies[i] = 1;
    }
  }
  int count = 0;
  const auto add = [&](double x) {
    if (count < degree) roots[count++] = x;
  };
  for (int i = 0; i + 1 < points; ++i) {
    for (int k = 0; k < copies[i]; ++k) add(at[i]);
    if (copies[i] != 2 && copies[i + 1] != 2 && value[i] * value[i + 1] < 0.0) {
      add(RootInBracket(p, degree, at[i], at[i + 1], value[i], value[i + 1], i > 0,
                        i + 2 < points));
    }
  }
  return count;
}

}  // namespace

std::int16_t SolveQuartic(const double* c, double reach, double* s) {
  if (!AllFinite(c, 5) || !std::isfinite(reach) || !(reach > 0.0)) return 0;
  // With x = t 2^e, 2^e above the reach, and the coefficients scaled by a power of two so that
  // the largest is about 1, the roots sought lie in -1..1 and every test below is relative to
  // the size of the terms there, whatever units the coefficients come in. Powers of two keep
  // the scaling exact.
  const int exponent = std::ilogb(reach) + 1;
  double scaled[5];
  double largest = 0.0;
  for (int k = 0; k < 5; ++k) {
    scaled[k] = std::ldexp(c[k], k * exponent);
    largest = std::max(largest, std::fabs(scaled[k]));
  }
  if (largest == 0.0 || !std::isfinite(largest)) return 0;
  for (double& coefficient : scaled) coefficient = std::ldexp(coefficient, -std::ilogb(largest));
  const int count = RootsBetween(scaled, 4, -1.0, 1.0, s);
  for (int i = 0; i < count; ++i) s[i] = std::ldexp(s[i], exponent);
  return static_cast<std::int16_t>(count);
}
