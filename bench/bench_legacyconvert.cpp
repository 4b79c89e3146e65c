// Opening old drawings ("Zephorin2") of hatched room plans, whose hatches the reader turns
// into hatched fills: a small plan, a class's worth of plans and a whole school's, by their
// number of hatch records. Time and peak memory of the whole open, conversion included.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "document/document.h"
#include "document/drawingfile.h"
#include "items/drawitem.h"
#include "legacyplans.h"
#include "peakmemory.h"
#include "support/filestatus.h"

namespace {

void TimeOpening(benchmark::State& state, int records, const QByteArray& bytes) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("plan.zpd"));
  QFile file(path);
  if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 ||
      !file.flush()) {
    state.SkipWithError("the plan was not written");
    return;
  }
  file.close();
  int fills = 0;
  const peakmemory::Scope peak;
  for (auto _ : state) {
    CZephDoc doc;
    doc.ReadDrawingFile(path, kReadOpen);
    if (g_fileStatus != kFileOk) state.SkipWithError("the plan was not read");
    fills = 0;
    for (int i = 0; i < doc.GetItemCount(); ++i) fills += doc.GetItem(i)->GetType() == kItemFill;
  }
  peak.Report(state);
  state.counters["fills"] = fills;
  state.SetItemsProcessed(state.iterations() * records);
}

void BM_OpenOldHatchedPlan(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  TimeOpening(state, records, legacyplans::OldHatchedPlan(records));
}
BENCHMARK(BM_OpenOldHatchedPlan)
    ->Arg(100)
    ->Arg(1600)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// One large hatch: in a room, and with no walls (every end loose).
void BM_OpenOldLargeHatch(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  TimeOpening(state, records, legacyplans::OldLargeHatch(records, state.range(1) != 0));
}
BENCHMARK(BM_OpenOldLargeHatch)
    ->Args({1600, 1})
    ->Args({10000, 1})
    ->Args({1600, 0})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
