// The readers of large files a user can meet: a settings file with a 50 MB value, a user's word
// list of 50 MB and a drawing holding a text of 50 MB (the registry store's are in
// bench_registry). Time and peak memory of each read; plain text and text of other scripts
// (bytes above 127, two- and three-byte characters), as the file's encoding allows.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <random>

#include "document/document.h"
#include "document/drawingfile.h"
#include "items/drawitem.h"
#include "peakmemory.h"
#include "spell/docdict.h"
#include "spell/spell.h"
#include "support/filestatus.h"
#include "support/settings.h"

namespace {

constexpr int kLargeBytes = 50 << 20;

bool PutFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Text of about size bytes: letters and spaces, or (wide) Greek and Chinese in UTF-8, or
// (eight-bit) bytes above 127 of a one-byte code page.
enum class Script { kLatin, kWide, kEightBit };
QByteArray TextOf(qsizetype size, Script script) {
  QByteArray text;
  text.reserve(size + 4);
  std::mt19937 random(3);
  while (text.size() < size) {
    const unsigned r = random();
    switch (script) {
      case Script::kLatin:
        text += r % 7 == 0 ? ' ' : char('a' + r % 26);
        break;
      case Script::kWide:
        text += r % 2 == 0 ? QByteArray("\xce\xb1") : QByteArray("\xe4\xb8\xad");
        break;
      case Script::kEightBit:
        text += char(r % 2 == 0 ? 'a' + r % 26 : 0x80 + r % 0x7F);
        break;
    }
  }
  return text;
}

// ---- A settings value ----

void BM_ReadSettingsValue(benchmark::State& state) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("settings.ini"));
  const auto script = static_cast<Script>(state.range(0));
  if (!folder.isValid() || !PutFile(path, "[Settings]\r\nOther=1\r\nLarge=" +
                                              TextOf(kLargeBytes, script) + "\r\nLast=2\r\n")) {
    state.SkipWithError("no file");
    return;
  }
  const peakmemory::Scope peak;
  for (auto _ : state) {
    QString value;
    if (ReadSettingsKey(path, QStringLiteral("[Settings]"), QStringLiteral("Large"), value) != 1) {
      state.SkipWithError("the value was not read");
    }
    benchmark::DoNotOptimize(value.size());
  }
  peak.Report(state);
  state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_ReadSettingsValue)
    ->Arg(int(Script::kLatin))
    ->Arg(int(Script::kEightBit))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- The user's word list ----

void BM_LoadUserWordList(benchmark::State& state) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("USERDICT.SCF"));
  {
    // Words of three to twelve letters, one a line.
    std::mt19937 random(4);
    QByteArray bytes;
    bytes.reserve(kLargeBytes + 16);
    while (bytes.size() < kLargeBytes) {
      const int length = 3 + int(random() % 10);
      for (int i = 0; i < length; ++i) bytes += char('a' + random() % 26);
      bytes += "\r\n";
    }
    if (!folder.isValid() || !PutFile(path, bytes)) {
      state.SkipWithError("no file");
      return;
    }
  }
  const peakmemory::Scope peak;
  for (auto _ : state) {
    CSpell checker;
    checker.LoadUserDictionary(folder.path());
    benchmark::DoNotOptimize(checker.GetUserList()->GetUsed());
  }
  peak.Report(state);
  state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_LoadUserWordList)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- A drawing with a long text ----

void BM_OpenDrawingWithLongText(benchmark::State& state) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("text.zpd"));
  const auto script = static_cast<Script>(state.range(0));
  {
    CZephDoc doc;
    doc.EnableUndo(0);
    DrawItemPtr text = CreateItem(kItemText);
    text->SetPosition(1000, 1000);
    text->SetText(QString::fromUtf8(TextOf(kLargeBytes, script)));
    doc.AddItem(text);
    doc.WriteDrawingFile(path);
  }
  if (!folder.isValid() || g_fileStatus != kFileOk) {
    state.SkipWithError("no drawing");
    return;
  }
  const peakmemory::Scope peak;
  for (auto _ : state) {
    CZephDoc doc;
    doc.ReadDrawingFile(path, kReadOpen);
    if (g_fileStatus != kFileOk || doc.GetItemCount() != 1) {
      state.SkipWithError("the drawing was not read");
    }
  }
  peak.Report(state);
  state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_OpenDrawingWithLongText)
    ->Arg(int(Script::kLatin))
    ->Arg(int(Script::kWide))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
