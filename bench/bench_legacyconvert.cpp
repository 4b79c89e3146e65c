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

void BM_OpenOldHatchedPlan(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("plan.zpd"));
  QFile file(path);
  if (!folder.isValid() || !file.open(QIODevice::WriteOnly) ||
      file.write(legacyplans::OldHatchedPlan(records)) < 0 || !file.flush()) {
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
BENCHMARK(BM_OpenOldHatchedPlan)
    ->Arg(100)
    ->Arg(1600)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
