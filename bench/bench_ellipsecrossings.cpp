// Where an ellipse meets a circle or another ellipse, the question Break, Extend and the fill
// search ask of every such pair: 10,000 pairs spread over sizes of 1 mm to 50 mm, turns and
// places, a third of them on one centre (where the crossings come as double roots) and a third
// nearly so. Reported per pair ("pairs" is the rate).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "items/ellipsegeom.h"
#include "items/intersect.h"
#include "support/constants.h"

namespace {

constexpr int kPairs = 10000;

struct Pair {
  EllipseShape ellipse;
  EllipseShape other;  // a circle has a == b
};

std::vector<Pair> MakePairs() {
  std::mt19937 random(2024);
  const auto uniform = [&](double lo, double hi) {
    return lo + (hi - lo) * static_cast<double>(random()) / std::mt19937::max();
  };
  std::vector<Pair> pairs;
  for (int i = 0; i < kPairs; ++i) {
    Pair pair;
    pair.ellipse = {std::round(uniform(-20000, 20000)), std::round(uniform(-20000, 20000)),
                    std::round(uniform(1000, 50000)), std::round(uniform(1000, 50000)),
                    uniform(0, kPi)};
    pair.other = {std::round(uniform(-20000, 20000)), std::round(uniform(-20000, 20000)),
                  std::round(uniform(1000, 50000)), std::round(uniform(1000, 50000)),
                  uniform(0, kPi)};
    if (i % 3 != 2) {
      // On the ellipse's centre, or a few units off it; upright half the time.
      pair.other.cx = pair.ellipse.cx + (i % 3 == 0 ? 0 : std::round(uniform(-5, 5)));
      pair.other.cy = pair.ellipse.cy + (i % 3 == 0 ? 0 : std::round(uniform(-5, 5)));
      if (i % 2 == 0) {
        pair.ellipse.rotation = 0;
        pair.other.rotation = (i % 4 == 0) ? 0 : g_halfPi;
      }
    }
    pairs.push_back(pair);
  }
  return pairs;
}

void BM_EllipseWithCircle(benchmark::State& state) {
  const std::vector<Pair> pairs = MakePairs();
  EnsureIntersectionCapacity(10);
  for (auto _ : state) {
    int found = 0;
    for (const Pair& p : pairs) {
      found += IntersectEllipseCircle(p.ellipse, p.other.cx, p.other.cy, p.other.a, {});
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["pairs"] = benchmark::Counter(static_cast<double>(kPairs),
                                               benchmark::Counter::kIsIterationInvariantRate);
}

void BM_EllipseWithEllipse(benchmark::State& state) {
  const std::vector<Pair> pairs = MakePairs();
  EnsureIntersectionCapacity(10);
  for (auto _ : state) {
    int found = 0;
    for (const Pair& p : pairs) found += IntersectEllipseEllipse(p.ellipse, p.other, {});
    benchmark::DoNotOptimize(found);
  }
  state.counters["pairs"] = benchmark::Counter(static_cast<double>(kPairs),
                                               benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_EllipseWithCircle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EllipseWithEllipse)->Unit(benchmark::kMillisecond);
