#include "support/settings.h"

#include <unistd.h>

#include <QFile>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <utility>

#include "support/appservices.h"
#include "support/datafolders.h"
#include "support/files.h"
#include "support/filestatus.h"
#include "support/help.h"
#include "support/log.h"
#include "support/numbers.h"
#include "support/registry.h"
#include "support/safesave.h"
#include "support/sharedconfig.h"
#include "support/textfile.h"
#include "support/textutil.h"

ZEPH_SETTINGS_GLOBALS(ZEPH_GLOBAL_DEFINE)

namespace {

constexpr int kCodeReadSettingsKey = 20452;
constexpr int kCodeReadMachineSetting = 20453;
constexpr int kCodeReadUserSetting = 20454;
constexpr int kCodeWriteSettingsKey = 20462;
constexpr int kCodeWriteMachineSetting = 20463;
constexpr int kCodeWriteUserSetting = 20464;
constexpr int kCodeResolveManagerFolder = 3745;
constexpr int kCodeChangeManagerFolder = 3746;

constexpr int kTemporaryNameTries = 1000;

// The names the application sets at start-up; the same names until it has, so that a file is
// never written without its header.
QString NameOr(const QString& name, const char16_t* fallback) {
  return name.isEmpty() ? QString::fromUtf16(fallback) : name;
}
QString SettingsHeader() { return NameOr(g_settingsHeader, u"[Zephorin]"); }
QString MachineSettingsPath() {
  return JoinPath(g_sharedDataFolder, NameOr(g_machineSettingsName, u"Zeph.lmf"));
}
QString UserSettingsPath() {
  return JoinPath(g_localDataFolder, NameOr(g_userSettingsName, u"Zeph.luf"));
}
QString ManagerFileName() { return NameOr(g_managerFileName, u"Zeph.cmf"); }

QString WithoutTrailingSeparator(QString folder) {
  while (folder.size() > 1 && (folder.back() == u'/' || folder.back() == u'\\')) folder.chop(1);
  return folder;
}

QString WithoutSpaces(QString text) {
  text.remove(u' ');
  return text;
}

// The index of the '=' that ends the line's key when the key part, spaces removed, equals
// key without case; -1 otherwise (also for a line without '=' or beginning with it).
qsizetype KeyEnd(const QString& line, const QString& key) {
  const qsizetype equals = line.indexOf(u'=');
  if (equals <= 0) return -1;
  return CompareNoCase(WithoutSpaces(line.left(equals)), WithoutSpaces(key)) == 0 ? equals : -1;
}

// The first free name of path with its extension replaced by 1, 2, ...; empty when none.
QString FindTemporaryName(const QString& path) {
  for (int n = 1; n <= kTemporaryNameTries; ++n) {
    QString number;
    AppendInt(number, n);
    QString candidate = path;
    SetExtension(candidate, number, 0);
    if (GetFileAttributesOf(candidate) == -1) return candidate;
  }
  return {};
}

}  // namespace

// ---- Generic reader and writer ----

QString OemTextOfCarried(const QString& carried) {
  QString text;
  text.reserve(carried.size());
  for (QChar c : carried) text.append(QChar(DecodeOemByte(EncodeWindows1252Char(c.unicode()))));
  return text;
}
QString CarriedOfOemText(const QString& text) {
  QString carried;
  carried.reserve(text.size());
  for (QChar c : text) carried.append(QChar(DecodeWindows1252Byte(EncodeOemChar(c.unicode()))));
  return carried;
}

bool CanSettingsFileHold(const QString& text) {
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u == 0 || u == u'\r' || u == u'\n') return false;
    if (EncodeOemChar(u) == '?' && u != u'?') return false;
  }
  return true;
}

int ReadSettingsKey(const QString& path, const QString& header, const QString& key,
                    QString& value) {
  LogScope trace(kCodeReadSettingsKey);
  try {
    LogString(key);
    auto reader = std::make_unique<CTextFileReader>();
    reader->SetOemEncoding();
    reader->SetLineLimit(kSettingsLineLimit);
    reader->PassOverLongLines();
    if (reader->Open(path) == 0) return trace.Return(0, kLogOk, 1);
    QString line;
    if (!header.isEmpty()) {
      reader->ReadLine(line);
      if (g_fileStatus != kFileOk || CompareNoCase(line, header) != 0) {
        reader->Close();
        return trace.Return(0, kLogOk, 2);
      }
    }
    for (;;) {
      reader->ReadLine(line);
      if (g_fileStatus != kFileOk) break;
      const qsizetype equals = KeyEnd(line, key);
      if (equals >= 0) {
        // The value keeps the line's storage: a long value is not copied.
        line.remove(0, equals + 1);
        value = std::move(line);
        reader->Close();
        return trace.Return(1);
      }
    }
    reader->Close();
    return trace.Return(0, kLogOk, 4);
  } catch (const std::exception& e) {
    SetGlitchValue(GetExceptionKind(e));
    SetGlitchMessage(path);
    ReportGlitch(kCodeReadSettingsKey, 1);
    return trace.Return(0, kLogFailed, 5);
  }
}

int WriteSettingsKey(const QString& path, const QString& header, const QString& key,
                     const QString& value) {
  LogScope trace(kCodeWriteSettingsKey);
  QString temporary;
  try {
    // A key or value that would not read back as written, or would split into more lines,
    // is refused before anything is touched.
    if (WithoutSpaces(key).isEmpty() || key.contains(u'=') || !CanSettingsFileHold(key) ||
        !CanSettingsFileHold(value) || key.size() + 1 + value.size() > kSettingsLineLimit) {
      return trace.Return(0, kLogInvalid, 2);
    }

    // Another instance may rewrite the file too: its change and ours each see the other's.
    const CFolderLock lock(path);

    // 1. The old lines: after the header when there is one, else from the first line.
    const bool exists = GetFileAttributesOf(path) != -1;
    auto reader = std::make_unique<CTextFileReader>();
    reader->SetLineLimit(kSettingsLineLimit);
    QString line;
    bool lineAtHand = false;
    if (reader->Open(path) != 0) {
      reader->ReadLine(line);
      if (g_fileStatus == kFileOk && !header.isEmpty()) {
        if (CompareNoCase(OemTextOfCarried(line), header) != 0) {
          reader->Close();
          return trace.Return(0, kLogFailed, 1);
        }
        reader->ReadLine(line);
      }
      lineAtHand = g_fileStatus == kFileOk;
      if (!lineAtHand) {
        reader->Close();
        if (g_fileStatus != kFileEndedTooSoon) return trace.Return(0, kLogFailed, 1);
      }
    } else if (exists) {
      // A file that is there but cannot be read is never replaced by one without its lines.
      return trace.Return(0, kLogFailed, 1);
    }
    // A protected file is left as it is.
    if (exists && IsReadOnlyFile(path)) {
      reader->Close();
      return trace.Return(0, kLogInvalid, 1);
    }

    // 2. The temporary file beside it: "Zeph.lmf" is rewritten through "Zeph.1", or the next
    // free number when a writer that does not wait for the lock has taken that one meanwhile.
    // 3. to 5. Header, the old lines but the key's, then the key's one line, in a file that
    // keeps the old one's permissions (a machine file may be shared on purpose, a private one
    // is never open to more users, not even while it is written).
    int made = kFileCannotCreate;
    for (int tries = 0; made != kFileOk && tries < kTemporaryNameTries; ++tries) {
      temporary = FindTemporaryName(path);
      if (temporary.isEmpty()) {
        reader->Close();
        return trace.Return(0, kLogFailed, 2);
      }
      made = CreateReplacementFile(temporary, path);
      if (made != kFileOk && GetFileAttributesOf(temporary) == -1) break;
    }
    auto writer = std::make_unique<CTextFileWriter>();
    if (made != kFileOk) {
      reader->Close();
      temporary.clear();  // nothing was made
      return trace.Return(0, kLogFailed, 3);
    }
    if (writer->Open(temporary, true) == 0) {
      reader->Close();
      DeleteFileClearingAttributes(temporary, 1);
      temporary.clear();
      return trace.Return(0, kLogFailed, 3);
    }
    if (!header.isEmpty()) writer->WriteLine(CarriedOfOemText(header));
    if (lineAtHand) {
      for (;;) {
        if (KeyEnd(OemTextOfCarried(line), key) < 0) writer->WriteLine(line);
        if (g_fileStatus != kFileOk) break;
        reader->ReadLine(line);
        if (g_fileStatus != kFileOk) break;
      }
      reader->Close();
      if (g_fileStatus != kFileEndedTooSoon) {
        writer->Close();
        DeleteFileClearingAttributes(temporary, 1);
        return trace.Return(0, kLogFailed, 4);
      }
      g_fileStatus = kFileOk;
    }
    writer->WriteLine(CarriedOfOemText(key + u'=' + value));

    // 6. Only a complete copy that has reached the disk replaces the old file, in one step.
    writer->Close();
    if (g_fileStatus == kFileOk && !SyncToDisk(temporary, false)) g_fileStatus = kFileCannotSave;
    if (g_fileStatus != kFileOk) {
      DeleteFileClearingAttributes(temporary, 1);
      return trace.Return(0, kLogFailed, 6);
    }
    if (std::rename(QFile::encodeName(temporary).constData(),
                    QFile::encodeName(path).constData()) != 0) {
      DeleteFileClearingAttributes(temporary, 1);
      return trace.Return(0, kLogInvalid, 1);
    }
    return trace.Return(1);
  } catch (const std::bad_alloc&) {
    if (!temporary.isEmpty()) QFile::remove(temporary);
    return trace.Return(0, kLogMemory, 7);
  }
}

// ---- The two settings files ----

int ReadMachineSetting(const QString& key, QString& value) {
  LogScope trace(kCodeReadMachineSetting);
  if (GetSharedDataFolder(0) == 0) return trace.Return(0, kLogOk, 1);
  const int found = ReadSettingsKey(MachineSettingsPath(), SettingsHeader(), key, value);
  return found != 0 ? trace.Return(1) : trace.Return(0, kLogOk, 2);
}

int WriteMachineSetting(const QString& key, const QString& value) {
  LogScope trace(kCodeWriteMachineSetting);
  if (GetSharedDataFolder(1) == 0) return trace.Return(0, kLogFailed, 1);
  const int written = WriteSettingsKey(MachineSettingsPath(), SettingsHeader(), key, value);
  return written != 0 ? trace.Return(1) : trace.Return(0, kLogFailed, 2);
}

int ReadUserSetting(const QString& key, QString& value) {
  LogScope trace(kCodeReadUserSetting);
  if (GetLocalDataFolder() == 0) return trace.Return(0, kLogOk, 1);
  const int found = ReadSettingsKey(UserSettingsPath(), SettingsHeader(), key, value);
  return found != 0 ? trace.Return(1) : trace.Return(0, kLogOk, 2);
}

void WriteUserSetting(const QString& key, const QString& value) {
  LogScope trace(kCodeWriteUserSetting);
  if (GetLocalDataFolder() == 0) {
    trace.Exit(kLogFailed, 1);
    return;
  }
  if (WriteSettingsKey(UserSettingsPath(), SettingsHeader(), key, value) == 0) {
    trace.Exit(kLogFailed, 2);
    return;
  }
  trace.Exit();
}

// ---- Start-up settings and the manager folder ----

void ReadGlitchReportOption() {
  QString value;
  if (ReadMachineSetting(QStringLiteral("GlitchReport"), value) != 0 &&
      CompareNoCase(value, QStringLiteral("No")) == 0) {
    g_glitchReportOff = 1;
  }
}

void ResolveManagerFolder() {
  LogScope trace(kCodeResolveManagerFolder);
  try {
    QString folder;
    if (ReadMachineSetting(QStringLiteral("CmfIni"), folder) != 0) {
      folder = WithoutTrailingSeparator(folder);
      if (!folder.isEmpty() && FolderExists(folder)) {
        g_sharedSettingsFolder = folder;
        trace.Exit(kLogOk, 1);
        return;
      }
      trace.Step(2, kLogHandled);
    }
    if (GetSharedDataFolder(1) != 0) {
      g_sharedSettingsFolder = WithoutTrailingSeparator(g_sharedDataFolder);
      trace.Exit(kLogOk, 3);
      return;
    }
    trace.Exit(kLogFailed, 4);
  } catch (const std::bad_alloc&) {
    trace.Exit(kLogMemory, 5);
  }
}

void ChangeManagerFolder(const QString& folder, int flags) {
  LogScope trace(kCodeChangeManagerFolder);
  try {
    const QString target = WithoutTrailingSeparator(folder);
    if ((flags & 1) != 0) {
      QString stored;
      if (ReadMachineSetting(QStringLiteral("CmfIni"), stored) != 0 &&
          WithoutTrailingSeparator(stored) == target) {
        trace.Step(1);
        flags &= ~1;
      } else if ((flags & 2) != 0 || FileExists(JoinPath(target, ManagerFileName()))) {
        trace.Step(2);
        WriteMachineSetting(QStringLiteral("CmfIni"), target);
        ResolveManagerFolder();
      } else {
        // A folder without a manager file is taken only when the file is to be copied there.
        trace.Step(3, kLogHandled);
        flags &= ~1;
      }
    }
    if ((flags & 2) != 0) {
      trace.Step(4);
      EnsureManagerFile();
    }
    trace.Exit();
  } catch (const std::bad_alloc&) {
    trace.Exit(kLogMemory, 5);
  }
}

// ---- Wiring ----

void InstallSupportHooks() {
  LogHooks& hooks = GetLogHooks();
  hooks.readMachineSetting = [](const QString& key) {
    QString value;
    ReadMachineSetting(key, value);
    return value;
  };
  hooks.writeMachineSetting = [](const QString& key, const QString& value) {
    return WriteMachineSetting(key, value);
  };
  hooks.roamingDataFolder = [] {
    return GetRoamingDataFolder() != 0 ? g_roamingDataFolder : QString();
  };
  hooks.myDocumentsFolder = [] {
    QString folder;
    GetMyDocumentsFolder(folder);
    return folder;
  };
  SetHelpCopier(CopyHelpFileToLocal);
}

void ResetSettingsState() {
  ZEPH_SETTINGS_GLOBALS(ZEPH_GLOBAL_RESET)
}
