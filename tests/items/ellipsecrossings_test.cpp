// Where an ellipse meets a circle or another ellipse, above all on one centre or nearly so
// (where the crossings come in pairs that share a coordinate), checked against crossings found
// independently: one curve walked in long double, the other's equation watched for a change
// of sign or a dip to zero, each found by bisection.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "common/statereset.h"
#include "items/ellipsegeom.h"
#include "items/intersect.h"
#include "support/constants.h"
#include "support/log.h"

namespace {

using Real = long double;
constexpr Real kPiL = 3.141592653589793238462643383279502884L;
constexpr int kMm = 1000;  // drawing units

struct Point {
  Real x;
  Real y;
};

// An ellipse (a circle has a == b), exactly as drawn.
struct Curve {
  Curve(Real x, Real y, Real a0, Real b0, Real turn)
      : cx(x), cy(y), a(a0), b(b0), rotation(turn), c(std::cos(turn)), s(std::sin(turn)) {}
  Real cx;
  Real cy;
  Real a;
  Real b;
  Real rotation;
  Real c;
  Real s;

  Point At(Real t) const {
    const Real u = a * std::cos(t);
    const Real v = b * std::sin(t);
    return {cx + u * c - v * s, cy + u * s + v * c};
  }
  Point Tangent(Real t) const {
    const Real u = -a * std::sin(t);
    const Real v = b * std::cos(t);
    return {u * c - v * s, u * s + v * c};
  }
  // 0 on the curve, negative inside.
  Real Value(Point p) const {
    const Real x = p.x - cx;
    const Real y = p.y - cy;
    const Real along = (x * c + y * s) / a;
    const Real across = (-x * s + y * c) / b;
    return along * along + across * across - 1;
  }
  Point Gradient(Point p) const {
    const Real x = p.x - cx;
    const Real y = p.y - cy;
    const Real along = 2 * (x * c + y * s) / (a * a);
    const Real across = 2 * (-x * s + y * c) / (b * b);
    return {along * c - across * s, along * s + across * c};
  }
  // To first order, enough within a few units of the curve.
  Real Distance(Point p) const {
    const Point g = Gradient(p);
    return std::fabs(Value(p)) / std::hypot(g.x, g.y);
  }
};

// A point where the curves meet. Required points must be found within reach; the others (a
// shallow crossing, or a near miss that the drawing's tolerance may count as touching) may be.
struct Meeting {
  Point p;
  bool required;
  Real reach;
};

// How far the routines' ellipse may lie from the drawn one when its axis vectors are not whole
// numbers: each component rounded by up to half a unit moves the curve by up to about a unit
// and scales it by up to (1/a + 1/b) / sqrt(2), most of that along the longer axis.
Real RoundingSlack(const Curve& c) {
  return c.a == c.b ? 0 : Real(0.71) * (2 + std::max(c.a, c.b) / std::min(c.a, c.b));
}

class Reference {
 public:
  // slack: how far the routines' curves may lie from the drawn ones (0 when the ellipses' axis
  // vectors are whole numbers, so that the routines see exactly the drawn curves). With slack,
  // neither a touching point nor a crossing beside which the curves never get further apart
  // than that need be found, and a crossing may move by the slack over the sine of its angle.
  Reference(const Curve& walked, const Curve& other, Real slack)
      : m_walked(walked), m_other(other), m_slack(slack) {}

  std::vector<Meeting> Find() {
    const Real step = 2 * kPiL / kSteps;
    for (int i = 0; i < kSteps; ++i) m_value[static_cast<std::size_t>(i)] = F(i * step);
    for (int i = 0; i < kSteps; ++i) {
      const Real t = i * step;
      if (Value(i) == 0) {
        AddTouching(t, 0);
      } else if (Value(i) * Value(i + 1) < 0) {
        AddCrossing(t, t + step, i, true);
      } else if (std::fabs(Value(i)) < std::fabs(Value(i - 1)) &&
                 std::fabs(Value(i)) <= std::fabs(Value(i + 1)) && Value(i - 1) * Value(i) > 0 &&
                 Value(i + 1) * Value(i) > 0) {
        LookIntoDip(t - step, t + step, Value(i) > 0 ? 1 : -1);
      }
    }
    return m_found;
  }

 private:
  static constexpr int kSteps = 720;

  Real Value(int i) const { return m_value[static_cast<std::size_t>((i + kSteps) % kSteps)]; }
  Real F(Real t) const { return m_other.Value(m_walked.At(t)); }

  // Whether, from the crossing in sample step i, the walked curve gets far from the other one
  // before it meets it again, going the direction given.
  bool GetsFarApart(int i, int direction) const {
    for (int k = 1; k < kSteps; ++k) {
      const int j = (i + (direction > 0 ? k : 1 - k) + 2 * kSteps) % kSteps;
      if (m_other.Distance(m_walked.At(j * 2 * kPiL / kSteps)) >= 3 + m_slack) return true;
      const int next = (j + direction + kSteps) % kSteps;
      if (Value(j) * Value(next) <= 0) return false;
    }
    return false;
  }

  // stepIndex: the sample step the crossing lies in; sampled: the samples themselves bracket
  // it (not a pair found within one step).
  void AddCrossing(Real lo, Real hi, int stepIndex, bool sampled) {
    const Real flo = F(lo);
    for (int k = 0; k < 90; ++k) {
      const Real mid = (lo + hi) / 2;
      if ((F(mid) < 0) == (flo < 0)) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    const Real t = (lo + hi) / 2;
    const Point p = m_walked.At(t);
    const Point d = m_walked.Tangent(t);
    const Point g = m_other.Gradient(p);
    // The sine of the angle between the curves: the walked curve's direction against the
    // other's normal.
    const Real sine =
        std::fabs(d.x * g.x + d.y * g.y) / (std::hypot(d.x, d.y) * std::hypot(g.x, g.y));
    const bool robust =
        m_slack == 0 || (sampled && GetsFarApart(stepIndex, 1) && GetsFarApart(stepIndex, -1));
    m_found.push_back({p, sine >= 0.02 && robust, 3 + (3 + m_slack) / std::max(sine, Real(1e-9))});
  }

  void AddTouching(Real t, Real value) {
    const bool exact = std::fabs(value) <= 1e-12;
    m_found.push_back({m_walked.At(t), exact && m_slack == 0, 10});
  }

  // Between two samples of one sign that come closer to 0 than their neighbours, the curves
  // may cross twice or touch.
  void LookIntoDip(Real lo, Real hi, int sign) {
    const Real ratio = (std::sqrt(Real(5)) - 1) / 2;
    const Real start = lo;
    const Real end = hi;
    for (int k = 0; k < 120; ++k) {
      const Real m1 = hi - ratio * (hi - lo);
      const Real m2 = lo + ratio * (hi - lo);
      if (sign * F(m1) < sign * F(m2)) {
        hi = m2;
      } else {
        lo = m1;
      }
    }
    const Real t = (lo + hi) / 2;
    const Real value = F(t);
    if (value * sign < 0) {
      AddCrossing(start, t, 0, false);
      AddCrossing(t, end, 0, false);
    } else if (std::fabs(value) <= 3e-4) {
      AddTouching(t, value);
    }
  }

  Curve m_walked;
  Curve m_other;
  Real m_slack;
  std::array<Real, kSteps> m_value{};
  std::vector<Meeting> m_found;
};

std::string Describe(const Curve& c) {
  char text[160];
  std::snprintf(text, sizeof text, "(%.0Lf, %.0Lf) %.0Lf x %.0Lf turned %.6Lf", c.cx, c.cy, c.a,
                c.b, c.rotation);
  return text;
}

// What is wrong with the points found (empty when nothing is): every point on both curves,
// every required meeting found.
std::string Compare(const Curve& first, const Curve& second, Real slack, int count,
                    const std::vector<Meeting>& reference) {
  std::string problems;
  char text[200];
  for (int i = 0; i < count; ++i) {
    const Point p{Real(g_intersectX[static_cast<std::size_t>(i)]),
                  Real(g_intersectY[static_cast<std::size_t>(i)])};
    const Real off = std::max(first.Distance(p), second.Distance(p));
    if (off > 3 + slack) {
      std::snprintf(text, sizeof text, " invented (%.0Lf, %.0Lf) %.1Lf off;", p.x, p.y, off);
      problems += text;
    }
  }
  for (const Meeting& m : reference) {
    if (!m.required) continue;
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
      found = std::hypot(g_intersectX[static_cast<std::size_t>(i)] - m.p.x,
                         g_intersectY[static_cast<std::size_t>(i)] - m.p.y) <= m.reach;
    }
    if (!found) {
      std::snprintf(text, sizeof text, " missing (%.1Lf, %.1Lf);", m.p.x, m.p.y);
      problems += text;
    }
  }
  if (!problems.empty()) problems = Describe(first) + " with " + Describe(second) + ":" + problems;
  return problems;
}

EllipseShape Shape(const Curve& c) {
  return {double(c.cx), double(c.cy), double(c.a), double(c.b), double(c.rotation)};
}

std::string CheckWithCircle(const Curve& ellipse, const Curve& circle, bool exactForm) {
  const int count = IntersectEllipseCircle(Shape(ellipse), double(circle.cx), double(circle.cy),
                                           double(circle.a), ConicIntersectRules{});
  const Real slack = exactForm ? 0 : RoundingSlack(ellipse);
  return Compare(ellipse, circle, slack, count, Reference(circle, ellipse, slack).Find());
}

std::string CheckWithEllipse(const Curve& first, const Curve& second, bool exactForm) {
  const int count = IntersectEllipseEllipse(Shape(first), Shape(second), ConicIntersectRules{});
  const Real slack = exactForm ? 0 : std::max(RoundingSlack(first), RoundingSlack(second));
  return Compare(first, second, slack, count, Reference(second, first, slack).Find());
}

// Directions in which a semi-axis that is a whole number of 5 mm has whole-numbered components
// (cosines and sines in fifths and twenty-fifths), so that the rounded form is the drawn
// ellipse; and two that are not.
struct Direction {
  Real angle;
  bool exact;
};
const std::vector<Direction>& Directions() {
  static const std::vector<Direction> directions = {
      {0, true},
      {kPiL / 2, true},
      {std::atan2(Real(4), Real(3)), true},
      {std::atan2(Real(3), Real(4)), true},
      {std::atan2(Real(24), Real(7)), true},
      {kPiL - std::atan2(Real(7), Real(24)), true},
      {kPiL - std::atan2(Real(4), Real(3)), true},
      {0.3L, false},
      {1e-3L, false},
  };
  return directions;
}

// Semi-axes a > b in 5 mm steps up to 50 mm.
std::vector<std::pair<int, int>> SemiAxes() {
  std::vector<std::pair<int, int>> axes;
  for (int a = 5; a <= 50; a += 5) {
    for (int b = 5; b < a; b += 5) axes.emplace_back(a * kMm, b * kMm);
  }
  return axes;
}

class EllipseCrossingsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetThroughItems(); }
  void TearDown() override { ResetThroughItems(); }

  // Reports the first few failures and how many there were.
  void Record(const std::string& problem) {
    ++m_cases;
    if (problem.empty()) return;
    if (++m_failures <= 5) ADD_FAILURE() << problem;
  }
  // Every ellipse of the semi-axes and directions above with every circle of 5 mm to 50 mm
  // centred at each offset from it.
  void CircleTable(const std::vector<Point>& offsets) {
    for (const Point& offset : offsets) {
      for (const auto& [a, b] : SemiAxes()) {
        for (const Direction& d : Directions()) {
          for (int r = 5; r <= 50; r += 5) {
            const Curve ellipse{0, 0, Real(a), Real(b), d.angle};
            const Curve circle{offset.x, offset.y, Real(r * kMm), Real(r * kMm), 0};
            Record(CheckWithCircle(ellipse, circle, d.exact));
          }
        }
      }
    }
  }
  // Every pair of ellipses of the semi-axes above, the second centred at the offset from the
  // first, in four pairs of directions.
  void EllipseTable(Point offset) {
    const std::array<std::pair<Direction, Direction>, 4> turns = {{
        {{0, true}, {0, true}},
        {{0, true}, {kPiL / 2, true}},
        {{std::atan2(Real(4), Real(3)), true}, {kPiL - std::atan2(Real(7), Real(24)), true}},
        {{0.3L, false}, {1e-3L, false}},
    }};
    for (const auto& [a1, b1] : SemiAxes()) {
      for (const auto& [a2, b2] : SemiAxes()) {
        for (const auto& [d1, d2] : turns) {
          // One ellipse drawn twice meets itself everywhere: nothing to compare.
          if (offset.x == 0 && offset.y == 0 && a1 == a2 && b1 == b2 && d1.angle == d2.angle) {
            continue;
          }
          const Curve first{0, 0, Real(a1), Real(b1), d1.angle};
          const Curve second{offset.x, offset.y, Real(a2), Real(b2), d2.angle};
          Record(CheckWithEllipse(first, second, d1.exact && d2.exact));
        }
      }
    }
  }
  void ExpectNoFailures(const char* table) {
    EXPECT_EQ(m_failures, 0) << m_failures << " of " << m_cases << " " << table << " failed";
    EXPECT_EQ(g_glitchCount, 0);
  }

 private:
  int m_cases = 0;
  int m_failures = 0;
};

TEST_F(EllipseCrossingsTest, EllipseAndCircleOnOneCentre) {
  CircleTable({{0, 0}});
  ExpectNoFailures("concentric ellipse and circle pairs");
}

TEST_F(EllipseCrossingsTest, EllipseAndCircleNearlyOnOneCentre) {
  CircleTable({{1, 0}, {2, -3}, {40, 25}});
  ExpectNoFailures("near-concentric ellipse and circle pairs");
}

TEST_F(EllipseCrossingsTest, TwoEllipsesOnOneCentre) {
  EllipseTable({0, 0});
  ExpectNoFailures("concentric ellipse pairs");
}

TEST_F(EllipseCrossingsTest, TwoEllipsesOneUnitApart) {
  EllipseTable({1, -1});
  ExpectNoFailures("ellipse pairs with centres one unit apart");
}

TEST_F(EllipseCrossingsTest, TwoEllipsesNearlyOnOneCentre) {
  EllipseTable({30, 45});
  ExpectNoFailures("near-concentric ellipse pairs");
}

// Anywhere, any size, any turn.
TEST_F(EllipseCrossingsTest, RandomPairs) {
  std::mt19937 random(65007);
  const auto uniform = [&](Real lo, Real hi) {
    return lo + (hi - lo) * Real(random()) / Real(std::mt19937::max());
  };
  const auto ellipse = [&] {
    return Curve{std::round(uniform(-20000, 20000)), std::round(uniform(-20000, 20000)),
                 std::round(uniform(1000, 50000)), std::round(uniform(1000, 50000)),
                 uniform(0, kPiL)};
  };
  for (int i = 0; i < 2500; ++i) {
    const Curve first = ellipse();
    const Real radius = std::round(uniform(1000, 50000));
    const Curve circle{std::round(uniform(-40000, 40000)), std::round(uniform(-40000, 40000)),
                       radius, radius, 0};
    Record(CheckWithCircle(first, circle, false));
    Record(CheckWithEllipse(first, ellipse(), false));
  }
  ExpectNoFailures("random pairs");
}

}  // namespace
