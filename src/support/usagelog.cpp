/*
 * Writes and reads back the usage log. LogProgramStart and LogProgramStop both go through
 * WriteUsageRow, which gets the one shared CUsageLogFile from OpenUsageLog, writes a single row
 * and closes the file again. OpenUsageLog picks the shared data folder, or else the home fallback
 * folder. It appends to an existing file and creates only a missing one, writing the header into
 * it first. CProglog::Read parses the same file and pairs each start row with the next stop row of
 * the current version to count runs, crashes and stop rows that have no start. The login-name hook
 * and ResetUsageLogState let tests replace this shared state and restore it.
 */
#include "support/usagelog.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#include <QByteArray>
#include <QDir>
#include <cerrno>

#include "support/constants.h"
#include "support/datafolders.h"
#include "support/datetime.h"
#include "support/files.h"
#include "support/filestatus.h"
#include "support/log.h"
#include "support/numbers.h"
#include "support/sharedaccess.h"
#include "support/textfile.h"
#include "support/textutil.h"

namespace {

// CProglog::Read passes over any line longer than this instead of parsing it as a row.
constexpr std::int64_t kUsageLogLineLimit = 4096;

// A test override for the login name; while it is null, the passwd entry of the effective user is
// used.
QString (*g_loginNameSource)() = nullptr;

// The one file object of the program, built on first use. OpenUsageLog hands out its address, and
// WriteUsageRow closes it after each row.
CUsageLogFile& UsageLogFile() {
  static CUsageLogFile file;
  return file;
}

// The folder of the usage file when the shared data folder cannot be had.
QString FallbackFolder() { return JoinPath(QDir::homePath(), QStringLiteral("Corvelle")); }

QString UsageLogPath(const QString& folder) {
  return JoinPath(folder, QString::fromUtf16(g_usageLogName));
}

// Gives an empty string when there is no passwd entry or the entry has no name. GetLoginName
// passes that on, and the row then gets an empty quoted user field.
QString PlatformLoginName() {
  if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_name != nullptr) {
    return QString::fromLocal8Bit(entry->pw_name);
  }
  return QString();
}

// A null file (no usable folder, or the open failed) drops the row without a message. The time and
// date are written first with no line end; the rest of the row is built as
// ",action,version,user\n", with the user field quoted before it is appended.
void WriteUsageRow(CTime time, int action) {
  CUsageLogFile* file = OpenUsageLog();
  if (file == nullptr) return;
  WriteTimeAndDate(*file, time, kTimeDateComma | kTimeDateNoLineEnd);
  QString user = GetLoginName();
  QuoteCsvField(user);
  QString row = QStringLiteral(",");
  AppendInt(row, action);
  row += u',';
  AppendInt(row, kVersionNumber);
  row += u',';
  row += user;
  row += u'\n';
  file->WriteString(row);
  file->Close();
}

}  // namespace

// ---- The file ----

CUsageLogFile::CUsageLogFile() = default;

CUsageLogFile::~CUsageLogFile() { Close(); }

// Any earlier handle is closed first. O_NOFOLLOW makes open fail when path is a symbolic link.
// With create, O_EXCL makes it fail when the file already exists, so an existing file is never
// truncated. The open is retried while a signal interrupts it.
bool CUsageLogFile::Open(const QString& path, bool create) {
  Close();
  const int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT | O_EXCL : 0);
  int fd = -1;
  do {
    fd = ::open(QFile::encodeName(path).constData(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  // Only a file made here takes on its folder's access; an existing file keeps its own.
  if (create) ShareLikeItsFolder(fd, path);
  // When this open succeeds, m_file owns fd and closes it later; when it fails, m_file does not
  // own it, so fd is closed here.
  if (!m_file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  return true;
}

// A row is lost silently when the disk refuses it: the usage log never stops the program.
void CUsageLogFile::WriteString(const QString& text) {
  if (!m_file.isOpen()) return;
  QByteArray bytes;
  bytes.reserve(text.size() + 8);
  // Each UTF-16 unit becomes one byte, and a newline becomes two bytes. For example "a\nb" is
  // written as the four bytes a, CR, LF, b.
  for (QChar c : text) {
    if (c == u'\n') {
      bytes.append("\r\n");
    } else {
      bytes.append(static_cast<char>(EncodeWindows1252Char(c.unicode())));
    }
  }
  m_file.write(bytes);
}

void CUsageLogFile::Close() {
  if (m_file.isOpen()) m_file.close();
}

// GetSharedDataFolder(1) returning nonzero means g_sharedDataFolder holds the folder. Otherwise a
// glitch is reported with the folder error, and the fallback folder is created when it is missing.
// Null is returned when that folder still does not exist.
CUsageLogFile* OpenUsageLog() {
  LogScope trace(25101);
  QString folder;
  if (GetSharedDataFolder(1) != 0) {
    folder = g_sharedDataFolder;
  } else {
    trace.Step(5);
    SetGlitchValue(g_dataFolderError);
    ReportGlitch(25101, 1);
    folder = FallbackFolder();
    if (!FolderExists(folder)) CreateFolderPath(folder);
    if (!FolderExists(folder)) return trace.Return<CUsageLogFile*>(nullptr, kLogFailed, 1);
  }

  const QString path = UsageLogPath(folder);
  CUsageLogFile& file = UsageLogFile();
  if (file.Open(path, false)) return trace.Return(&file);
  // Only a missing file is made anew: one that exists but refuses the row keeps its rows.
  if (!FileExists(path) && file.Open(path, true)) {
    // The header goes only into a file made here, so Read finds it on the first line of any file
    // this code created.
    file.WriteString(QString::fromUtf16(kUsageLogHeader) + u'\n');
    return trace.Return(&file, kLogOk, 1);
  }
  return trace.Return<CUsageLogFile*>(nullptr, kLogFailed, 2);
}

void LogProgramStart() { WriteUsageRow(g_startTime, 1); }

void LogProgramStop() { WriteUsageRow(CTime::GetCurrentTime(), 0); }

QString GetLoginName() {
  QString name = g_loginNameSource != nullptr ? g_loginNameSource() : PlatformLoginName();
  // The platform's buffer holds 256 characters and a terminator.
  TruncateWholeChars(name, 256);
  return name;
}

void SetLoginNameSource(QString (*source)()) { g_loginNameSource = source; }

// ---- Reading it back ----

CProglog::CProglog() = default;

CProglog::~CProglog() = default;

// The counts are cleared before anything is read. On each early return, runs is left at its
// negative status, and the time fields keep whatever values they had before.
void CProglog::Read() {
  LogScope trace(25151);
  runs = 0;
  crashes = 0;
  errors = 0;

  // Uses the same fallback folder as OpenUsageLog, so a log written there while the shared folder
  // was missing is still found. No glitch is reported here.
  const QString folder = GetSharedDataFolder(0) != 0 ? g_sharedDataFolder : FallbackFolder();
  CTextFileReader reader;
  // A row is five short fields; a longer line (a row cut by a power cut, the zero bytes the
  // file system left after it) is no row, and is passed over as any other.
  reader.SetLineLimit(kUsageLogLineLimit);
  reader.PassOverLongLines();
  if (reader.Open(UsageLogPath(folder)) == 0) {
    runs = -2;
    trace.Exit(kLogFailed, 1);
    return;
  }
  QString line;
  reader.ReadLine(line);
  if (g_fileStatus != kFileOk) {
    runs = -3;
    trace.Step(1, kLogFailed);
    LogNumber(g_fileStatus);
    reader.Close();
    return;
  }
  if (line != QString::fromUtf16(kUsageLogHeader)) {
    runs = -4;
    trace.Step(1, kLogFailed);
    LogString(line);
    reader.Close();
    return;
  }

  // startExpected is true while no run is open. openStart and openUser hold the start row that is
  // waiting for its stop row.
  bool startExpected = true;
  CTime openStart;
  QString openUser;
  for (;;) {
    reader.ReadLine(line);
    if (g_fileStatus != kFileOk) break;
    const QString timeText = TakeCsvField(line);
    const QString dateText = TakeCsvField(line);
    const QString actionText = TakeCsvField(line);
    const QString versionText = TakeCsvField(line);
    const QString user = TakeCsvField(line);
    const CTime time = MakeTime(dateText, timeText);
    // The current run's own start row: what follows it is not history yet.
    if (time == g_startTime) break;
    std::int16_t action = -1;
    if (TextToShort(actionText, action) == 0) action = -1;
    int version = -1;
    if (TextToInt(versionText, version) == 0) version = -1;
    // Rows of other versions, and rows whose version field does not parse (which gives -1), are
    // skipped without changing the pairing state.
    if (version != kVersionNumber) continue;

    // While no run is open: a start row opens one, a stop row counts as an error, and any other
    // action is logged and skipped.
    if (startExpected) {
      if (action == 1) {
        openStart = time;
        openUser = user;
        startExpected = false;
      } else if (action == 0) {
        ++errors;
        lastError = time;
      } else {
        trace.Step(1, kLogMinorFailure);
        LogNumber(action);
      }
      continue;
    }
    // A stop row closes the open run only when it is not earlier than the start and has the same
    // user. Otherwise both times are logged and that run is dropped. In either case a start row is
    // expected next.
    if (action == 0) {
      if (time.GetTime() >= openStart.GetTime() && user == openUser) {
        lastRunStart = openStart;
        lastRunStop = time;
        const std::int64_t duration = time.GetTime() - openStart.GetTime();
        // Only a strictly longer run replaces the longest one. With two runs of 60 seconds each,
        // the first one stays.
        if (runs == 0 || duration > longestRunStop.GetTime() - longestRunStart.GetTime()) {
          longestRunStart = openStart;
          longestRunStop = time;
        }
        if (runs == 0) {
          firstRunStart = openStart;
          firstRunStop = time;
        }
        ++runs;
      } else {
        trace.Step(2, kLogMinorFailure);
        LogTime(time);
        LogTime(openStart);
      }
      startExpected = true;
    } else if (action == 1) {
      ++crashes;
      lastCrash = openStart;
      openStart = time;
      openUser = user;
    } else {
      trace.Step(3, kLogMinorFailure);
      LogNumber(action);
    }
  }
  reader.Close();
  trace.Exit();
}

// Closes the file first, so the next OpenUsageLog starts from a closed file object.
void ResetUsageLogState() {
  UsageLogFile().Close();
  g_loginNameSource = nullptr;
}
