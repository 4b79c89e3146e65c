// Reading one value from a registry store of 12 MB of junk: sections and values of random
// names and texts. The store file was last changed a while ago, as a store usually was.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <ctime>
#include <random>
#include <thread>

#include "peakmemory.h"
#include "support/registry.h"

namespace {

// Writes the user's store (last changed an hour ago) and waits until it counts as settled;
// false when it cannot.
bool PutStore(const QByteArray& text) {
  const QString path = GetRegistryStorePath(RegistryRoot::kCurrentUser);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return false;
  file.close();
  const struct timespec when = {std::time(nullptr) - 3600, 0};
  const struct timespec times[2] = {when, when};
  ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
  // The file's change time is now: a store is taken as settled only seconds after it changed.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  return true;
}

QString ReadName() {
  RegistryKey key;
  QString value;
  OpenRegistryPathForRead(RegistryKey::CurrentUser(),
                          {QStringLiteral("SOFTWARE"), QStringLiteral("Corvelle Software")}, key,
                          false);
  ReadRegistryString(key, QStringLiteral("Name"), value, false);
  return value;
}

// Reads from a store of these bytes in a home folder of its own. Argument 0: every access
// timed; 1: the accesses after the first.
void TimeReads(benchmark::State& state, const QByteArray& store) {
  QTemporaryDir home;
  if (!home.isValid()) {
    state.SkipWithError("no folder");
    return;
  }
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
  if (!PutStore(store)) {
    state.SkipWithError("no store");
    return;
  }
  if (state.range(0) != 0) ReadName();  // the first access after the change, outside the timing
  for (auto _ : state) benchmark::DoNotOptimize(ReadName());
}

// A valid store of 12 MB: sections of twenty values of random names and texts.
QByteArray JunkStore() {
  std::mt19937 random(1);
  const auto word = [&](int length) {
    QByteArray text;
    for (int i = 0; i < length; ++i) text += char('a' + random() % 26);
    return text;
  };
  QByteArray text = "[SOFTWARE\\Corvelle Software]\nName=sz:kept\n";
  while (text.size() < 12 << 20) {
    text += "[SOFTWARE\\" + word(8) + "\\" + word(12) + "]\n";
    for (int i = 0; i < 20; ++i) text += word(10) + "=sz:" + word(int(random() % 60)) + "\n";
  }
  return text;
}

void BM_ReadValueFromAJunkStore(benchmark::State& state) { TimeReads(state, JunkStore()); }
BENCHMARK(BM_ReadValueFromAJunkStore)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The same store parsed at every access, as while it may still change unseen: time and peak
// memory of one parse.
void BM_ParseJunkStore(benchmark::State& state) {
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
  if (!home.isValid() || !PutStore(JunkStore())) {
    state.SkipWithError("no store");
    return;
  }
  SetRegistryStoreSettleTimeForTest(1000000);
  const peakmemory::Scope peak;
  for (auto _ : state) {
    if (ReadName() != QStringLiteral("kept")) state.SkipWithError("the value was not read");
  }
  peak.Report(state);
  SetRegistryStoreSettleTimeForTest(-1);
  state.SetBytesProcessed(state.iterations() * (12 << 20));
}
BENCHMARK(BM_ParseJunkStore)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same from a store of 12 MB of random bytes, which is no text at all.
void BM_ReadValueFromARandomStore(benchmark::State& state) {
  std::mt19937 random(2);
  QByteArray bytes(12 << 20, '\0');
  for (char& c : bytes) c = char(random() & 0xFF);
  TimeReads(state, bytes);
}
BENCHMARK(BM_ReadValueFromARandomStore)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
