/*
 * Opens files for writing: an installed opener takes every request; otherwise a QSaveFile writes
 * to a temporary file that only Commit puts in place of the target.
 */
#include "platform/fileoutput.h"

#include <QSaveFile>

#include "platform/platformglobals.h"

namespace zeph {
namespace {

// Qt's save file: the stand-in until the program installs its own.
class CQtSaveFileOutput final : public CFileOutput {
 public:
  explicit CQtSaveFileOutput(const QString& path) : m_file(path) {}
  bool Open() { return m_file.open(QIODevice::WriteOnly); }
  bool Write(const char* data, std::size_t size) override {
    // A short write counts as a failure.
    return m_file.write(data, static_cast<qint64>(size)) == static_cast<qint64>(size);
  }
  bool Commit() override { return m_file.commit(); }
  void Discard() override { m_file.cancelWriting(); }

 private:
  QSaveFile m_file;
};

}  // namespace

void SetFileOutputOpener(FileOutputOpener opener) { g_fileOutputOpener = opener; }

std::unique_ptr<CFileOutput> OpenFileOutput(const QString& path) {
  if (g_fileOutputOpener != nullptr) return g_fileOutputOpener(path);
  auto file = std::make_unique<CQtSaveFileOutput>(path);
  // A file that cannot be opened gives null.
  if (!file->Open()) return nullptr;
  return file;
}

}  // namespace zeph
