// The fill search where users wait for it. One click each, in:
// - random long lines and circles (bench/drawings.h) of 10,000 and 30,000 items: at most 0.1 s
//   for the smaller, and the larger at most 4 times the smaller in the same run ("ratio");
// - room plans cut open at the drawing's edge (44 x 44 and 63 x 63 rooms of 1.4 m, the walls
//   past the coordinate limit refused) and one room holding 1,000 islands: at most 1 s each;
// - furnished plans of 10,000 and 99,225 items: the larger at most 12 times the smaller in
//   the same run ("ratio");
// - a grid of clicks spread over the random drawings of 10,000 and 30,000 items, the same
//   points in both, each point clicked in the smaller and then in the larger ("grid"): every
//   click of the smaller at most 0.1 s, of the larger at most 0.4 s, and the larger's clicks
//   together at most 4 times the smaller's;
// - one click made by hand in the running program, off the grid, in the random drawing of
//   30,000 items ("hand"): its search runs 245 traces (the grid's slowest, 191), and a user
//   waits for it as for any other.
// Before timing, every drawing's fill at its one click is checked against the plain search, in
// which every pass walks the whole item list ("same" 1), and each reports the traces its search ran
// ("traces"); ZEPH_BENCH_NO_CHECK=1 leaves the check out. ZEPH_BENCH_GRID_CLICKS=1 prints the time
// of each grid click (with the larger drawing's traces, and those stopped at the bound of
// junctions), and ZEPH_BENCH_GRID_POINT=k clicks only the grid's k-th point (from 0). The grid's
// fills are checked only with ZEPH_BENCH_GRID_CHECK=1, which runs that check (BM_FillGridCheck)
// instead of the benchmarks: the plain search takes minutes there. With ZEPH_BENCH_GRID_CHECK=lazy
// each grid click is compared, fill and activity log, with the same search making every
// continuation of an expansion at once (BM_FillGridLazyCheck), with ZEPH_BENCH_GRID_CHECK=near with
// the same search looking at every neighbour while holes are sought (BM_FillGridNearCheck), and
// with ZEPH_BENCH_GRID_CHECK=behind with the same search meeting every neighbour of a line and
// making a closed item's continuations at once while the outer boundary is sought, and working out
// a circle's travels afresh (BM_FillGridBehindCheck).
#include <benchmark/benchmark.h>

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/floodreference.h"
#include "common/recordingcontext.h"
#include "document/document.h"
#include "document/fillsearch.h"
#include "drawings.h"
#include "items/drawitem.h"
#include "items/viewmapping.h"
#include "support/log.h"

namespace {

namespace bd = benchdrawings;

enum class Kind { kRandom, kRandomByHand, kCutOpenPlan, kFurnishedPlan, kIslands };

struct Drawing {
  std::unique_ptr<CZephDoc> doc;
  DrawingPoint click{};
  std::string fill;  // the indexed search's fill as text
  int same = -1;     // 1 the plain search finds the same fill, 0 it does not, -1 not checked
};

// The thread's processor time in seconds: other programs on the machine do not count.
double Now() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string FillAt(CZephDoc& doc, DrawingPoint p) {
  DrawItemPtr fill = doc.FillAreaAtPoint(p.x, p.y);
  return bd::FillText(fill.get());
}

// Each drawing is made once per run.
Drawing& Made(Kind kind, int size) {
  static std::map<std::pair<int, int>, Drawing> drawings;
  Drawing& d = drawings[{static_cast<int>(kind), size}];
  if (d.doc) return d;
  d.doc = std::make_unique<CZephDoc>(DocumentRole::kAuxiliary);
  CZephDoc& doc = *d.doc;
  switch (kind) {
    case Kind::kRandom:
      bd::RandomLinesAndCircles(doc, size);
      d.click = bd::RandomDrawingClick();
      break;
    case Kind::kRandomByHand:
      bd::RandomLinesAndCircles(doc, size);
      // Where a click in the running program, zoomed in to about 13 mm across, filled a
      // circle with a notch and three holes.
      d.click = {199720, 134820};
      break;
    case Kind::kCutOpenPlan:
      d.click = bd::FurnishedPlan(doc, size, 1400000);
      break;
    case Kind::kFurnishedPlan:
      d.click = bd::FurnishedPlan(doc, size, bd::RoomThatFits(size));
      break;
    case Kind::kIslands:
      d.click = bd::IslandRoom(doc, size);
      break;
  }
  return d;
}

// The drawing, its fill at its click found and checked once against the plain search.
Drawing& Get(Kind kind, int size) {
  Drawing& d = Made(kind, size);
  if (!d.fill.empty()) return d;
  CZephDoc& doc = *d.doc;
  d.fill = FillAt(doc, d.click);
  const char* skip = std::getenv("ZEPH_BENCH_NO_CHECK");
  if (skip == nullptr || std::string(skip) != "1") {
    SetPlainFillSearchForTest(true);
    const std::string plain = FillAt(doc, d.click);
    SetPlainFillSearchForTest(false);
    d.same = plain == d.fill ? 1 : 0;
  }
  return d;
}

void Report(benchmark::State& state, const Drawing& d) {
  if (d.same == 0) state.SkipWithError("the fill differs from the plain search's");
  state.counters["items"] = d.doc->GetItemCount();
  const auto holes = static_cast<double>(std::count(d.fill.begin(), d.fill.end(), '\n')) - 1;
  state.counters["holes"] = d.fill == "none" ? -1 : holes;
  state.counters["same"] = d.same;
}

// One click, timed by the benchmark itself, with the traces its search ran.
void Click(benchmark::State& state, Kind kind) {
  Drawing& d = Get(kind, static_cast<int>(state.range(0)));
  std::int64_t traces = 0;
  for (auto _ : state) {
    std::int64_t before = 0;
    std::int64_t after = 0;
    std::int64_t atBound = 0;
    GetTraceCountsForTest(before, atBound);
    DrawItemPtr fill = d.doc->FillAreaAtPoint(d.click.x, d.click.y);
    GetTraceCountsForTest(after, atBound);
    traces = after - before;
    benchmark::DoNotOptimize(fill.get());
  }
  Report(state, d);
  state.counters["traces"] = static_cast<double>(traces);
}

// Two drawings clicked in turn, round after round: the larger's time against the smaller's.
void Ratio(benchmark::State& state, Kind kind, int small, int large) {
  Drawing& a = Get(kind, small);
  Drawing& b = Get(kind, large);
  double timeA = 0;
  double timeB = 0;
  for (auto _ : state) {
    const double t0 = Now();
    DrawItemPtr fillA = a.doc->FillAreaAtPoint(a.click.x, a.click.y);
    const double t1 = Now();
    DrawItemPtr fillB = b.doc->FillAreaAtPoint(b.click.x, b.click.y);
    const double t2 = Now();
    timeA += t1 - t0;
    timeB += t2 - t1;
    benchmark::DoNotOptimize(fillA.get());
    benchmark::DoNotOptimize(fillB.get());
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["small_ms"] = timeA * 1000 / n;
  state.counters["large_ms"] = timeB * 1000 / n;
  state.counters["ratio"] = timeA > 0 ? timeB / timeA : 0;
  state.counters["same"] = a.same == 1 && b.same == 1 ? 1 : (a.same == 0 || b.same == 0 ? 0 : -1);
  if (a.same == 0 || b.same == 0) state.SkipWithError("a fill differs from the plain search's");
}

void BM_FillRandomLongLines(benchmark::State& state) { Click(state, Kind::kRandom); }
void BM_FillHandClick(benchmark::State& state) { Click(state, Kind::kRandomByHand); }
void BM_FillCutOpenPlan(benchmark::State& state) { Click(state, Kind::kCutOpenPlan); }
void BM_FillIslands(benchmark::State& state) { Click(state, Kind::kIslands); }
void BM_FillFurnishedPlan(benchmark::State& state) { Click(state, Kind::kFurnishedPlan); }
void BM_FillRandomRatio(benchmark::State& state) { Ratio(state, Kind::kRandom, 10000, 30000); }
void BM_FillPlanRatio(benchmark::State& state) { Ratio(state, Kind::kFurnishedPlan, 20, 63); }

// 8 x 5 points spread evenly over the random drawing's area, each in the middle of its part of
// the area, a little off round numbers. Some fall inside circles, some between lines, a few
// by the edge where no boundary closes.
std::vector<DrawingPoint> GridClicks() {
  constexpr int kAcross = 8;
  constexpr int kDown = 5;
  std::vector<DrawingPoint> points;
  for (int row = 0; row < kDown; ++row) {
    for (int column = 0; column < kAcross; ++column) {
      points.push_back({(2 * column + 1) * bd::kRandomWidth / (2 * kAcross) + 3,
                        (2 * row + 1) * bd::kRandomHeight / (2 * kDown) + 7});
    }
  }
  if (const char* only = std::getenv("ZEPH_BENCH_GRID_POINT")) {
    const int k = std::atoi(only);
    if (k >= 0 && static_cast<std::size_t>(k) < points.size())
      return {points[static_cast<std::size_t>(k)]};
    std::fprintf(stderr, "ZEPH_BENCH_GRID_POINT=%s is not a point from 0 to %zu: all are clicked\n",
                 only, points.size() - 1);
  }
  return points;
}

constexpr int kGridSmall = 10000;
constexpr int kGridLarge = 30000;

// The grid clicked point by point, first in the smaller drawing and then in the larger, round
// after round: the slowest click of each and the sum of each's clicks, per round.
void BM_FillGrid(benchmark::State& state) {
  const std::vector<DrawingPoint> points = GridClicks();
  CZephDoc& small = *Made(Kind::kRandom, kGridSmall).doc;
  CZephDoc& large = *Made(Kind::kRandom, kGridLarge).doc;
  std::vector<double> timeSmall(points.size());
  std::vector<double> timeLarge(points.size());
  // The traces of each click of the larger drawing, and those stopped at the bound of
  // junctions (the same every round).
  std::vector<std::pair<std::int64_t, std::int64_t>> tracesLarge(points.size());
  for (auto _ : state) {
    for (std::size_t p = 0; p < points.size(); ++p) {
      const double t0 = Now();
      DrawItemPtr fillSmall = small.FillAreaAtPoint(points[p].x, points[p].y);
      const double t1 = Now();
      std::pair<std::int64_t, std::int64_t> before;
      GetTraceCountsForTest(before.first, before.second);
      DrawItemPtr fillLarge = large.FillAreaAtPoint(points[p].x, points[p].y);
      const double t2 = Now();
      GetTraceCountsForTest(tracesLarge[p].first, tracesLarge[p].second);
      tracesLarge[p].first -= before.first;
      tracesLarge[p].second -= before.second;
      timeSmall[p] += t1 - t0;
      timeLarge[p] += t2 - t1;
      benchmark::DoNotOptimize(fillSmall.get());
      benchmark::DoNotOptimize(fillLarge.get());
    }
  }
  const auto perRound = 1000.0 / static_cast<double>(state.iterations());
  double sumSmall = 0;
  double sumLarge = 0;
  for (std::size_t p = 0; p < points.size(); ++p) {
    sumSmall += timeSmall[p];
    sumLarge += timeLarge[p];
  }
  state.counters["points"] = static_cast<double>(points.size());
  state.counters["worst10k_ms"] = *std::max_element(timeSmall.begin(), timeSmall.end()) * perRound;
  state.counters["sum10k_ms"] = sumSmall * perRound;
  state.counters["worst30k_ms"] = *std::max_element(timeLarge.begin(), timeLarge.end()) * perRound;
  state.counters["sum30k_ms"] = sumLarge * perRound;
  state.counters["ratio"] = sumSmall > 0 ? sumLarge / sumSmall : 0;
  if (std::getenv("ZEPH_BENCH_GRID_CLICKS") != nullptr) {
    for (std::size_t p = 0; p < points.size(); ++p) {
      std::fprintf(stderr, "(%d, %d): 10k %.1f ms, 30k %.1f ms (%lld traces, %lld at the bound)\n",
                   points[p].x, points[p].y, timeSmall[p] * perRound, timeLarge[p] * perRound,
                   static_cast<long long>(tracesLarge[p].first),
                   static_cast<long long>(tracesLarge[p].second));
    }
  }
}

// Checks every grid click of both drawings: check(doc, size, point) says whether the click
// passed. "same" counts those that did.
template <typename Check>
void CheckGrid(benchmark::State& state, const char* failure, Check check) {
  const std::vector<DrawingPoint> points = GridClicks();
  int same = 0;
  int checked = 0;
  for (auto _ : state) {
    same = 0;
    checked = 0;
    for (const int size : {kGridSmall, kGridLarge}) {
      CZephDoc& doc = *Made(Kind::kRandom, size).doc;
      for (const DrawingPoint& p : points) {
        ++checked;
        if (check(doc, size, p)) ++same;
      }
    }
  }
  state.counters["checked"] = checked;
  state.counters["same"] = same;
  if (same != checked) state.SkipWithError(failure);
}

// Every grid click of both drawings against the plain search, each point printed with its
// holes and both searches' times.
void BM_FillGridCheck(benchmark::State& state) {
  CheckGrid(
      state, "a fill differs from the plain search's",
      [](CZephDoc& doc, int size, const DrawingPoint& p) {
        const double t0 = Now();
        const std::string fill = FillAt(doc, p);
        const double t1 = Now();
        SetPlainFillSearchForTest(true);
        const std::string plain = FillAt(doc, p);
        SetPlainFillSearchForTest(false);
        const double t2 = Now();
        const long holes =
            fill == "none" ? -1 : static_cast<long>(std::count(fill.begin(), fill.end(), '\n')) - 1;
        std::fprintf(stderr, "%d items, (%d, %d): holes %ld, %.1f ms, plain %.1f ms, %s\n", size,
                     p.x, p.y, holes, (t1 - t0) * 1000, (t2 - t1) * 1000,
                     fill == plain ? "same" : "DIFFERENT");
        return fill == plain;
      });
}

// Every record the log takes while a search runs, hashed as it comes: the ring keeps only the
// last 10,000 of the millions a slow search writes.
std::uint64_t g_recordHash = 0;
void HashRecord(int code, int value) {
  g_recordHash = (g_recordHash ^ static_cast<std::uint32_t>(code)) * 1099511628211ULL;
  g_recordHash = (g_recordHash ^ static_cast<std::uint32_t>(value)) * 1099511628211ULL;
}

// A fill with what the search wrote to the activity log: how many records, a hash of every
// one in order, and the glitches reported.
std::string FillWithLog(CZephDoc& doc, DrawingPoint p) {
  const std::int64_t before = g_logActionCount;
  const int glitches = g_glitchCount;
  g_recordHash = 1469598103934665603ULL;
  SetLogRecordObserverForTest(&HashRecord);
  std::string text = FillAt(doc, p);
  SetLogRecordObserverForTest(nullptr);
  return text + " records " + std::to_string(g_logActionCount - before) + " hash " +
         std::to_string(g_recordHash) + " glitches " + std::to_string(g_glitchCount - glitches);
}

// Every grid click of both drawings with a shortcut of the search (`use` turns it on and off)
// and without it: the same fill and the same activity log.
template <typename Use>
void CheckGridWithAndWithout(benchmark::State& state, const char* without, Use use) {
  CheckGrid(state, "a fill or its log differs",
            [&](CZephDoc& doc, int size, const DrawingPoint& p) {
              // The path-node store grows (and says so in the log) the first time a walk needs it.
              FillAt(doc, p);
              const double t0 = Now();
              const std::string with = FillWithLog(doc, p);
              const double t1 = Now();
              use(false);
              const std::string plain = FillWithLog(doc, p);
              use(true);
              const double t2 = Now();
              std::fprintf(stderr, "%d items, (%d, %d): %.1f ms, %s %.1f ms, %s\n", size, p.x, p.y,
                           (t1 - t0) * 1000, without, (t2 - t1) * 1000,
                           with == plain ? "same" : "DIFFERENT");
              return with == plain;
            });
}

// The continuations written as the walks take them, against every one made at once. Quicker
// than the check against the plain search, for the 30,000-item drawing.
void BM_FillGridLazyCheck(benchmark::State& state) {
  CheckGridWithAndWithout(state, "all made", [](bool on) { SetLazyContinuationsForTest(on); });
}

// The neighbours away from the outer boundary passed over while holes are sought, against
// every neighbour looked at.
void BM_FillGridNearCheck(benchmark::State& state) {
  CheckGridWithAndWithout(state, "every neighbour",
                          [](bool on) { SetPassingAwayFromOuterForTest(on); });
}

// While the outer boundary is sought, the neighbours lying wholly behind a line's junction
// passed over and a closed item's continuations left waiting for their directions, and the
// angles of a circle's crossings kept, against every neighbour met, every continuation made at
// once and every travel worked out afresh.
void BM_FillGridBehindCheck(benchmark::State& state) {
  CheckGridWithAndWithout(state, "all met", [](bool on) {
    SetPassingBehindForTest(on);
    SetKeptAnglesForTest(on);
  });
}

// ---- School-sized drawings ----

// Drawings of the kinds and sizes pupils draw on an A4 sheet (bench/drawings.h), each clicked
// at the same 100 points of the sheet's middle half. Most clicks fill a small region at once;
// the slow ones fill a region holding shapes as holes.
enum class Sheet { kSchool, kEllipses };
constexpr int kSheetClicks = 100;
constexpr unsigned kSheetClickSeed = 76;

CZephDoc& SheetDrawing(Sheet sheet, int items, unsigned seed) {
  static std::map<std::tuple<int, int, unsigned>, std::unique_ptr<CZephDoc>> drawings;
  std::unique_ptr<CZephDoc>& doc = drawings[{static_cast<int>(sheet), items, seed}];
  if (doc) return *doc;
  doc = std::make_unique<CZephDoc>(DocumentRole::kAuxiliary);
  if (sheet == Sheet::kSchool) {
    bd::SchoolDrawing(*doc, items, seed);
  } else {
    bd::OverlappingEllipses(*doc, items, seed);
  }
  // To click the same drawing in the running program.
  if (const char* folder = std::getenv("ZEPH_BENCH_SHEET_SAVE")) {
    doc->WriteDrawingFile(QString::fromUtf8(folder) + "/" +
                          (sheet == Sheet::kSchool ? "school" : "ellipses") + "-" +
                          QString::number(items) + "-" + QString::number(seed) + ".zpd");
  }
  return *doc;
}

std::vector<DrawingPoint> SheetClicks() {
  std::vector<DrawingPoint> points = bd::SheetClicks(kSheetClicks, kSheetClickSeed);
  if (const char* only = std::getenv("ZEPH_BENCH_SHEET_POINT")) {
    const int k = std::atoi(only);
    if (k >= 0 && static_cast<std::size_t>(k) < points.size())
      return {points[static_cast<std::size_t>(k)]};
  }
  return points;
}

// Every click of one drawing, round after round (each click's time the least of its rounds):
// the median and the worst click, how many took over 0.1 s, and the worst one's holes and
// traces. ZEPH_BENCH_SHEET_CLICKS=1 prints every click over 20 ms; ZEPH_BENCH_SHEET_SAVE=folder
// writes each drawing there, to be opened in the program.
void SheetClicksOf(benchmark::State& state, Sheet sheet) {
  const int items = static_cast<int>(state.range(0));
  const auto seed = static_cast<unsigned>(state.range(1));
  CZephDoc& doc = SheetDrawing(sheet, items, seed);
  const std::vector<DrawingPoint> points = SheetClicks();
  std::vector<double> best(points.size(), 1e300);
  std::vector<int> holes(points.size(), -1);
  std::vector<std::int64_t> traces(points.size(), 0);
  for (auto _ : state) {
    for (std::size_t p = 0; p < points.size(); ++p) {
      std::int64_t before = 0;
      std::int64_t after = 0;
      std::int64_t atBound = 0;
      GetTraceCountsForTest(before, atBound);
      const double t0 = Now();
      DrawItemPtr fill = doc.FillAreaAtPoint(points[p].x, points[p].y);
      const double t1 = Now();
      GetTraceCountsForTest(after, atBound);
      best[p] = std::min(best[p], t1 - t0);
      holes[p] = fill ? fill->GetHoleCount() : -1;
      traces[p] = after - before;
      benchmark::DoNotOptimize(fill.get());
    }
  }
  std::vector<double> sorted = best;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t worst =
      static_cast<std::size_t>(std::max_element(best.begin(), best.end()) - best.begin());
  state.counters["items"] = doc.GetItemCount();
  state.counters["median_ms"] = sorted[sorted.size() / 2] * 1000;
  state.counters["worst_ms"] = best[worst] * 1000;
  state.counters["over100ms"] = static_cast<double>(
      std::count_if(best.begin(), best.end(), [](double t) { return t > 0.1; }));
  state.counters["worst_holes"] = holes[worst];
  state.counters["worst_traces"] = static_cast<double>(traces[worst]);
  if (std::getenv("ZEPH_BENCH_SHEET_CLICKS") != nullptr) {
    for (std::size_t p = 0; p < points.size(); ++p) {
      if (best[p] < 0.02) continue;
      std::fprintf(stderr,
                   "%d items, seed %u, click %zu (%d, %d): %.1f ms, %d holes, %lld traces\n", items,
                   seed, p, points[p].x, points[p].y, best[p] * 1000, holes[p],
                   static_cast<long long>(traces[p]));
    }
  }
}

// Every click of one drawing with the shortcuts that read the items' kept facts (the angles of
// crossings on circles, arcs and ellipses, the lasting marks asked once an expansion) and with
// them turned off: the same fill and the same activity log, record for record.
// ZEPH_BENCH_SHEET_CHECK=1 runs it instead of the benchmarks; =plain checks the fills against
// the plain search instead (fills only); =dump:file writes every click's fill and log to the
// file, one line a click, so that two builds can be compared.
void SheetCheckOf(benchmark::State& state, Sheet sheet) {
  const int items = static_cast<int>(state.range(0));
  const auto seed = static_cast<unsigned>(state.range(1));
  CZephDoc& doc = SheetDrawing(sheet, items, seed);
  const std::vector<DrawingPoint> points = SheetClicks();
  const std::string check = std::getenv("ZEPH_BENCH_SHEET_CHECK");
  const bool plain = check == "plain";
  const bool dump = check.rfind("dump:", 0) == 0;
  std::FILE* out = nullptr;
  if (dump) {
    out = std::fopen(check.substr(5).c_str(), "a");
    if (out == nullptr) {
      state.SkipWithError("cannot write the dump");
      return;
    }
  }
  int same = 0;
  for (auto _ : state) {
    same = 0;
    for (const DrawingPoint& p : points) {
      std::string with;
      std::string without;
      if (plain) {
        with = FillAt(doc, p);
        SetPlainFillSearchForTest(true);
        without = FillAt(doc, p);
        SetPlainFillSearchForTest(false);
      } else {
        // The path-node store grows (and says so in the log) the first time a walk needs it.
        FillAt(doc, p);
        with = FillWithLog(doc, p);
        if (dump) {
          std::fprintf(out, "%s %d %u (%d, %d): %s\n",
                       sheet == Sheet::kSchool ? "school" : "ellipses", items, seed, p.x, p.y,
                       with.c_str());
          ++same;
          continue;
        }
        SetKeptAnglesForTest(false);
        SetPassingPastMarksForTest(false);
        without = FillWithLog(doc, p);
        SetPassingPastMarksForTest(true);
        SetKeptAnglesForTest(true);
      }
      if (with == without) {
        ++same;
      } else {
        const auto tail = [](const std::string& text) {
          const std::size_t at = text.rfind(" records ");
          return at == std::string::npos ? text : text.substr(at);
        };
        std::fprintf(
            stderr, "%d items, seed %u, (%d, %d): DIFFERENT, fills %s:%s /%s\n", items, seed, p.x,
            p.y,
            with.substr(0, with.rfind(" records ")) == without.substr(0, without.rfind(" records "))
                ? "same"
                : "differ",
            tail(with).c_str(), tail(without).c_str());
      }
    }
  }
  if (out != nullptr) std::fclose(out);
  state.counters["checked"] = static_cast<double>(points.size());
  state.counters["same"] = same;
  if (same != static_cast<int>(points.size())) state.SkipWithError("a fill or its log differs");
}

// The whole sheet on a screen, kSheetPixel drawing units a pixel, y downwards.
constexpr int kSheetPixel = 100;
constexpr int kSheetMargin = 2;  // pixels round the sheet
CViewMapping SheetMapping() {
  CViewMapping mapping;
  mapping.scaleX = mapping.scaleY = kSheetPixel;
  mapping.originX = -kSheetMargin * kSheetPixel;
  mapping.originY = bd::kSheetHeight + kSheetMargin * kSheetPixel;
  return mapping;
}

// The pixels a fill paints in solid colour on the sheet's screen, row by row as runs
// "row:first-last,...;" (a line leaves out its last pixel, which a pixel call then supplies).
std::string PaintedRuns(CDrawItem* fill) {
  if (fill == nullptr || fill->GetBoundary() == nullptr) return "none";
  fill->SetFillStyle(0);  // solid
  const CViewMapping mapping = SheetMapping();
  zeph::CRecordingContext dc(bd::kSheetWidth / kSheetPixel + 2 * kSheetMargin + 1,
                             bd::kSheetHeight / kSheetPixel + 2 * kSheetMargin + 1);
  fill->Draw(&dc, &mapping, kDrawOwnColour, 0);
  std::set<std::pair<int, int>> pixels;  // (row, column)
  zeph::DcPoint at;
  for (const zeph::DcCall& call : dc.calls()) {
    if (call.op == zeph::DcOp::kMoveTo) {
      at = call.points[0];
    } else if (call.op == zeph::DcOp::kLineTo) {
      const zeph::DcPoint to = call.points[1];
      for (int x = std::min(at.x, to.x); at.y == to.y && x <= std::max(at.x, to.x); ++x) {
        if (x != to.x) pixels.insert({at.y, x});
      }
      at = to;
    } else if (call.op == zeph::DcOp::kSetPixel) {
      pixels.insert({call.points[0].y, call.points[0].x});
    }
  }
  std::string runs;
  int row = -1, first = 0, last = -2;
  const auto close = [&] {
    if (last >= first) runs += std::to_string(first) + "-" + std::to_string(last) + ",";
  };
  for (const auto& [r, c] : pixels) {
    if (r != row || c != last + 1) {
      close();
      if (r != row) {
        if (row >= 0) runs += ";";
        runs += std::to_string(r) + ":";
        row = r;
      }
      first = c;
    }
    last = c;
  }
  close();
  return runs;
}

// ZEPH_BENCH_SHEET_JUDGE=file writes, for every sheet click, one line: its fill, what the flood
// reference (tests/common/floodreference.h) makes of it, and the pixels it paints with the whole
// sheet on the screen at kSheetPixel units a pixel; two builds' lines compared give the clicks,
// fills and pixels that changed. ZEPH_BENCH_SHEET_PIXELS=in:out answers for the pixels listed
// in `in`, a line "<sheet> <items> <seed> <x> <y> <column> <row> ...", where the flood of that
// click reaches: "in", "out", or "?" (near an outline, or the grids disagree); "in*" and "out*"
// for a click near an outline, flooded on the fine grid alone.
void SheetJudgeOf(benchmark::State& state, Sheet sheet) {
  const int items = static_cast<int>(state.range(0));
  const auto seed = static_cast<unsigned>(state.range(1));
  const char* name = sheet == Sheet::kSchool ? "school" : "ellipses";
  CZephDoc& doc = SheetDrawing(sheet, items, seed);
  // A Release build measures the near misses of the densest sheets in a second or two.
  floodref::CFloodReference reference(doc, std::numeric_limits<long long>::max());
  for (auto _ : state) {
    if (const char* judge = std::getenv("ZEPH_BENCH_SHEET_JUDGE")) {
      std::FILE* out = std::fopen(judge, "a");
      if (out == nullptr) return state.SkipWithError("cannot write the judgements");
      for (const DrawingPoint& p : SheetClicks()) {
        const int glitches = g_glitchCount;
        DrawItemPtr fill = doc.FillAreaAtPoint(p.x, p.y);
        const int glitched = g_glitchCount - glitches;
        std::string text = bd::FillText(fill.get());
        for (char& c : text) c = c == '\n' ? '/' : c;
        std::mt19937 random(static_cast<std::uint32_t>(p.x) * 7919U +
                            static_cast<std::uint32_t>(p.y));
        const floodref::Verdict v = reference.Judge(p.x, p.y, fill.get(), random, 200);
        static const char* const kKinds[] = {"agree", "not judged", "discounted", "DISAGREE"};
        std::fprintf(out, "%s %d %u (%d, %d): %s| glitches %d | reference %s %s | paint %s\n", name,
                     items, seed, p.x, p.y, text.c_str(), glitched, kKinds[v.kind], v.why.c_str(),
                     PaintedRuns(fill.get()).c_str());
      }
      std::fclose(out);
      continue;
    }
    const std::string pixels = std::getenv("ZEPH_BENCH_SHEET_PIXELS");
    std::ifstream in(pixels.substr(0, pixels.find(':')));
    std::FILE* out = std::fopen(pixels.substr(pixels.find(':') + 1).c_str(), "a");
    if (!in || out == nullptr) return state.SkipWithError("cannot read or write the pixels");
    const CViewMapping mapping = SheetMapping();
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string lineSheet;
      int lineItems = 0, x = 0, y = 0;
      unsigned lineSeed = 0;
      words >> lineSheet >> lineItems >> lineSeed >> x >> y;
      if (lineSheet != name || lineItems != items || lineSeed != seed) continue;
      std::fprintf(out, "%s %d %u %d %d", name, items, seed, x, y);
      std::vector<std::pair<int, int>> cells;
      std::vector<floodref::Point> points;
      int c = 0, r = 0;
      while (words >> c >> r) {
        cells.push_back({c, r});
        points.push_back(
            {double(mapping.DeviceToDrawingX(c)), double(mapping.DeviceToDrawingY(r, 0))});
      }
      const std::vector<int> answers = reference.RegionHolds(x, y, points);
      for (std::size_t k = 0; k < cells.size(); ++k) {
        static const char* const kAnswers[] = {"out", "in", "in*", "out*"};
        std::fprintf(out, " %d %d %s", cells[k].first, cells[k].second,
                     answers[k] < 0 ? "?" : kAnswers[answers[k]]);
      }
      std::fprintf(out, "\n");
    }
    std::fclose(out);
  }
}

void BM_FillSchoolJudge(benchmark::State& state) { SheetJudgeOf(state, Sheet::kSchool); }
void BM_FillEllipsesJudge(benchmark::State& state) { SheetJudgeOf(state, Sheet::kEllipses); }

void BM_FillSchool(benchmark::State& state) { SheetClicksOf(state, Sheet::kSchool); }
void BM_FillEllipses(benchmark::State& state) { SheetClicksOf(state, Sheet::kEllipses); }
void BM_FillSchoolCheck(benchmark::State& state) { SheetCheckOf(state, Sheet::kSchool); }
void BM_FillEllipsesCheck(benchmark::State& state) { SheetCheckOf(state, Sheet::kEllipses); }

const char* GridCheck() { return std::getenv("ZEPH_BENCH_GRID_CHECK"); }
bool GridCheckIs(const char* kind) {
  const char* check = GridCheck();
  return check != nullptr && std::string(check) == kind;
}

}  // namespace

BENCHMARK(BM_FillRandomLongLines)
    ->ArgName("items")
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRandomRatio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillHandClick)->ArgName("items")->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillCutOpenPlan)->ArgName("rooms")->Arg(44)->Arg(63)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillIslands)->ArgName("islands")->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillFurnishedPlan)->ArgName("rooms")->Arg(20)->Arg(63)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillPlanRatio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillSchool)
    ->ArgNames({"items", "seed"})
    ->ArgsProduct({{2000, 2500, 3000}, {1, 2, 3, 4, 5, 6}})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillEllipses)
    ->ArgNames({"items", "seed"})
    ->ArgsProduct({{1000}, {1, 2, 3, 4, 5, 6}})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// The checks run alone, once.
[[maybe_unused]] const bool g_sheetCheck = [] {
  if (std::getenv("ZEPH_BENCH_SHEET_CHECK") == nullptr) return false;
  benchmark::ClearRegisteredBenchmarks();
  benchmark::RegisterBenchmark("BM_FillSchoolCheck", BM_FillSchoolCheck)
      ->ArgNames({"items", "seed"})
      ->ArgsProduct({{2000, 2500, 3000}, {1, 2, 3, 4, 5, 6}})
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_FillEllipsesCheck", BM_FillEllipsesCheck)
      ->ArgNames({"items", "seed"})
      ->ArgsProduct({{1000}, {1, 2, 3, 4, 5, 6}})
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  return true;
}();
[[maybe_unused]] const bool g_sheetJudge = [] {
  if (std::getenv("ZEPH_BENCH_SHEET_JUDGE") == nullptr &&
      std::getenv("ZEPH_BENCH_SHEET_PIXELS") == nullptr)
    return false;
  benchmark::ClearRegisteredBenchmarks();
  benchmark::RegisterBenchmark("BM_FillSchoolJudge", BM_FillSchoolJudge)
      ->ArgNames({"items", "seed"})
      ->ArgsProduct({{2000, 2500, 3000}, {1, 2, 3, 4, 5, 6}})
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_FillEllipsesJudge", BM_FillEllipsesJudge)
      ->ArgNames({"items", "seed"})
      ->ArgsProduct({{1000}, {1, 2, 3, 4, 5, 6}})
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  return true;
}();
[[maybe_unused]] const bool g_gridCheck = [] {
  for (const auto& [kind, name, check] :
       {std::tuple{"1", "BM_FillGridCheck", &BM_FillGridCheck},
        std::tuple{"lazy", "BM_FillGridLazyCheck", &BM_FillGridLazyCheck},
        std::tuple{"near", "BM_FillGridNearCheck", &BM_FillGridNearCheck},
        std::tuple{"behind", "BM_FillGridBehindCheck", &BM_FillGridBehindCheck}}) {
    if (!GridCheckIs(kind)) continue;
    benchmark::ClearRegisteredBenchmarks();
    benchmark::RegisterBenchmark(name, check)->Iterations(1)->Unit(benchmark::kMillisecond);
  }
  return true;
}();
