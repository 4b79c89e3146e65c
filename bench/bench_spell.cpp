// Word lookup and suggestions on the main dictionary built from the system's word list. The
// dictionary is taken from $ZEPH_DICTIONARY, else from resources/ZDICT.SPE under the current
// folder (the build folder).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <random>

#include "spell/spell.h"

namespace {

CSpell* Checker() {
  static std::unique_ptr<CSpell> checker = [] {
    QString path = qEnvironmentVariable("ZEPH_DICTIONARY");
    if (path.isEmpty()) path = QStringLiteral("resources/ZDICT.SPE");
    auto c = std::make_unique<CSpell>();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || c->ReadMainDictionary(file) != kDictionaryLoaded)
      c.reset();
    return c;
  }();
  return checker.get();
}

const QString kText = QStringLiteral(
    "The children drew a house with a garden, two trees and a winding path; the teacher's "
    "drawing showed the school's hall, its windows, doors and the clock above the entrance.");

void BM_CheckText(benchmark::State& state) {
  CSpell* checker = Checker();
  if (checker == nullptr) {
    state.SkipWithError("no dictionary");
    return;
  }
  for (auto _ : state) {
    checker->SetWorkingText(kText);
    int known = 0;
    while (checker->NextWord()) known += checker->IsKnownWord();
    benchmark::DoNotOptimize(known);
  }
}
BENCHMARK(BM_CheckText);

void BM_FindSuggestions(benchmark::State& state) {
  CSpell* checker = Checker();
  if (checker == nullptr) {
    state.SkipWithError("no dictionary");
    return;
  }
  const QStringList typed = {"teh", "recieve", "seperate", "accomodation", "wich", "happyness"};
  for (auto _ : state) {
    for (const QString& word : typed) {
      checker->SetWorkingText(word);
      checker->NextWord();
      checker->FindSuggestions();
      benchmark::DoNotOptimize(checker->GetSuggestionCount());
    }
  }
}
BENCHMARK(BM_FindSuggestions);

// Loads a user's word list of these bytes, each iteration with a new checker.
void LoadUserList(benchmark::State& state, const QByteArray& bytes) {
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("USERDICT.SCF")));
  if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    state.SkipWithError("no folder");
    return;
  }
  file.close();
  for (auto _ : state) {
    CSpell checker;
    checker.LoadUserDictionary(dir.path());
    benchmark::DoNotOptimize(checker.GetUserList()->GetUsed());
  }
}

// A user's word list of 50 MB that is no word list: random bytes in lines of about 40 (the
// list fills up within its first lines; the rest is read all the same), or lines without a
// letter.
void BM_LoadUserDictionaryJunk(benchmark::State& state) {
  const bool letters = state.range(0) != 0;
  std::mt19937 random(1);
  QByteArray bytes(50 << 20, '\0');
  for (char& c : bytes) {
    c = letters ? char(random() & 0xFF) : char('0' + random() % 10);
    if (random() % 40 == 0) c = '\n';
  }
  LoadUserList(state, bytes);
}
BENCHMARK(BM_LoadUserDictionaryJunk)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

// A user's word list made to cost the most: 3,276 distinct words of nine letters and one of
// three fill the list but for room for one letter, then lines of two letters, each a new word
// that no longer fits, up to the size in megabytes.
void BM_LoadUserDictionaryNearlyFull(benchmark::State& state) {
  QByteArray bytes;
  for (int n = 0; n < 3276; ++n) {
    QByteArray word(9, 'Q');
    for (int k = 0, rest = n; k < 3; ++k, rest /= 26) word[k] = char('A' + rest % 26);
    bytes += word + '\n';
  }
  bytes += "CAT\n";
  const qsizetype size = qsizetype(state.range(0)) << 20;
  bytes.reserve(size);
  while (bytes.size() + 3 <= size) bytes += "zz\n";
  LoadUserList(state, bytes);
}
BENCHMARK(BM_LoadUserDictionaryNearlyFull)
    ->Arg(2)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
