/*
 * Turns the shared file status into message text and sends status-bar texts to the registered bar.
 * A non-zero g_fileStatus maps through kMessageOfStatus to a message id, and the id maps to a
 * built-in text in kFileErrorTexts whose placeholders are then filled. String lookups try the
 * registered table first and fall back to the built-in texts. g_drawingStatusShown records whether
 * the text on show describes the drawing.
 */
#include "support/filestatus.h"

#include "platform/presenter.h"
#include "support/constants.h"
#include "support/log.h"

// Defines each global of the header's list with its start value.
ZEPH_FILE_STATUS_GLOBALS(ZEPH_GLOBAL_DEFINE)

namespace {

struct FileErrorText {
  int id;
  const char16_t* text;
};

// %1 takes the path; %2 takes a line number or a raw status. LoadFileErrorText searches this
// linearly, so the first entry with an id wins.
constexpr FileErrorText kFileErrorTexts[] = {
    {kIdsHardwareFault, u"%1\nThere is a hardware fault with the disk"},
    {kIdsDiskFull, u"%1\nThe disk is full - file not saved."},
    {kIdsWriteProtected, u"%1\nThe disk is write protected - file not saved."},
    {kIdsFileNotFound, u"%1\nThis file was not found."},
    {kIdsNoMemory, u"%1\nThere is not enough memory for this file."},
    {kIdsFileReadOnly, u"%1\nThe file is read only - it cannot be replaced."},
    {kIdsBackupReadOnly,
     u"%1\nThis file has a backup file which\nis read only - it cannot be replaced."},
    {kIdsFileInUse, u"%1\n\nThe file is being used by another program."},
    {kIdsUnexpectedFileError, u"%1\n\nUnexpected file error %2."},
    {kIdsCannotCreate, u"%1\n\nError - unable to create the file."},
    {kIdsCannotSave, u"%1\n\nError - unable to save the file."},
    {kIdsIllegalValue,
     u"%1\n\nThis file cannot be opened since\nit contains an illegal value in line %2."},
    {kIdsEndedTooSoon, u"%1\nThe file has ended too soon."},
    {kIdsNotDrawing, u"%1\nThis is not a proper Zephorin drawing file."},
    {kIdsIncompatible,
     u"%1\n\nThe format of the above Zephorin drawing file\nis not compatible with this version of "
     u"the program."},
    {kIdsCannotMoveToBackup,
     u"%1\nError when trying to move this file\ninto the backup folder - it cannot be copied."},
};

// Message ids by status value 1..15.
constexpr int kMessageOfStatus[] = {
    0,
    kIdsEndedTooSoon,
    kIdsHardwareFault,
    kIdsFileNotFound,
    kIdsDiskFull,
    kIdsFileInUse,
    kIdsFileReadOnly,
    kIdsBackupReadOnly,
    kIdsWriteProtected,
    kIdsCannotCreate,
    kIdsCannotSave,
    kIdsNoMemory,
    kIdsIllegalValue,
    kIdsNotDrawing,
    kIdsIncompatible,
    kIdsCannotMoveToBackup,
};

// Null until SetStringTable; only the built-in file-error texts are found then.
QString (*g_stringTable)(int id) = nullptr;

// Without the main window there is no status bar to show a text in.
class CNoStatusBar final : public IStatusBar {
 public:
  void SetStatusText(const QString&, bool) override {}
};

IStatusBar* g_statusBar = nullptr;

// With no bar registered, the function-local bar that drops texts is used, so callers never need a
// null check.
IStatusBar& CurrentStatusBar() {
  static CNoStatusBar none;
  return g_statusBar != nullptr ? *g_statusBar : none;
}

}  // namespace

// Status 0 returns before the table, so entry 0 is never read. Status 12 gives
// kMessageOfStatus[12], the illegal-value message; -1, 16 or any value outside 1..15 gives the
// unexpected-error message, which shows the raw value.
int FileErrorMessageId(int status) {
  if (status == kFileOk) return 0;
  if (status > 0 && status <= kFileCannotMoveToBackup) return kMessageOfStatus[status];
  return kIdsUnexpectedFileError;
}

QString LoadFileErrorText(int id) {
  for (const FileErrorText& entry : kFileErrorTexts) {
    if (entry.id == id) return QString::fromUtf16(entry.text);
  }
  return QString();
}

void SetStringTable(QString (*load)(int id)) { g_stringTable = load; }

// An empty text from the table counts as unknown, so the built-in text is tried next.
QString LoadStringText(int id) {
  if (g_stringTable != nullptr) {
    const QString text = g_stringTable(id);
    if (!text.isEmpty()) return text;
  }
  return LoadFileErrorText(id);
}

QString FileErrorMessage(const QString& path) {
  const int status = g_fileStatus;
  const int id = FileErrorMessageId(status);
  if (id == 0) return QString();
  const QString text = LoadFileErrorText(id);
  // One pass over the placeholders, so that a "%2" inside the path stays as it is.
  if (id == kIdsIllegalValue) return text.arg(path, QString::number(g_fileLineNumber));
  if (id == kIdsUnexpectedFileError) return text.arg(path, QString::number(status));
  return text.arg(path);
}

void ShowFileError(const QString& path) {
  // Status 0 logs and shows nothing.
  if (g_fileStatus == kFileOk) return;
  LogScope trace(2203);
  LogNumber(g_fileStatus);
  zeph::GetPresenter().ShowMessageBox(FileErrorMessage(path), QString::fromUtf16(kProductName),
                                      zeph::kMbOk | zeph::kMbIconExclamation);
  trace.Exit();
}

// An unknown id leaves the bar and g_drawingStatusShown as they were.
void ShowStatusMessage(int id, int updateNow) {
  const QString text = LoadStringText(id);
  if (text.isEmpty()) return;
  ShowStatusText(text, updateNow);
}

void ShowStatusText(const QString& text, int updateNow) {
  // Any text shown here marks the drawing text as replaced, so ClearDrawingStatusText will not
  // wipe a later text.
  g_drawingStatusShown = 0;
  CurrentStatusBar().SetStatusText(text, updateNow != 0);
}

void ShowDrawingStatusText(const QString& text, int updateNow) {
  ShowStatusText(text, updateNow);
  // Set only after ShowStatusText, which clears it.
  g_drawingStatusShown = 1;
}

void ClearDrawingStatusText() {
  // Showing the empty text also clears the flag, so a second call does nothing.
  if (g_drawingStatusShown != 0) ShowStatusText(QString(), 0);
}

void SetStatusBar(IStatusBar* bar) { g_statusBar = bar; }

void ResetFileStatus() {
  ZEPH_FILE_STATUS_GLOBALS(ZEPH_GLOBAL_RESET)
  g_stringTable = nullptr;
  g_statusBar = nullptr;
}
