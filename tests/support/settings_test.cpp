/*
 * Checks the settings-file layer: reading a key under a header, rewriting a key, the machine and
 * user files, the manager-folder choice, the log's options and writers in several processes at
 * once. ReadSettingsKey finds a key line under the header and sets g_fileStatus; WriteSettingsKey
 * writes a new file through a temporary name, keeping every other line and putting the changed key
 * at the end. FolderSandbox supplies the data folders and file helpers, and SetUp sets the global
 * header and file names before any call.
 */
#include "support/settings.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "folder_sandbox.h"
#include "processes.h"
#include "support/appservices.h"
#include "support/datafolders.h"
#include "support/filestatus.h"
#include "support/log.h"

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

// The header each test settings file begins with.
const QString kHeader = QStringLiteral("[Zephorin]");

class Settings : public FolderSandbox {
 protected:
  void SetUp() override {
    FolderSandbox::SetUp();
    // Each test works in its own "settings" folder within the sandbox.
    m_folder = MakeFolder(QStringLiteral("settings"));
    m_file = m_folder + Q("/Zeph.lmf");
    g_settingsHeader = kHeader;
    g_machineSettingsName = Q("Zeph.lmf");
    g_userSettingsName = Q("Zeph.luf");
    g_managerFileName = Q("Zeph.cmf");
  }
  // The machine file lives under the sandbox's common data folder and the user file under its
  // per-user data folder.
  QString SharedFile() const { return m_common + Q("/Corvelle Software/Zephorin3/Zeph.lmf"); }
  QString UserFile() const { return m_data + Q("/Corvelle Software/Zephorin3/Zeph.luf"); }

  QString m_folder;
  QString m_file;
};

// ---- Reading ----

TEST_F(Settings, ReadSettingsKey) {
  // The key is compared without case and blanks; the header without case but with its blanks; the
  // value is everything after the first equals sign, blanks included. The first matching line
  // wins, and a line with no equals sign or an empty key is passed over.
  struct Case {
    const char* name;
    QByteArray content;
    const char* header;
    const char* key;
    int found;
    const char* value;
    int status;
  };
  // A missing key leaves the value alone: the end of the file gives kFileEndedTooSoon, while a
  // header that does not match ends the search with kFileOk.
  const Case cases[] = {
      {"blanks leave the key, header without case", "[ZEPHORIN]\r\n Log File =Yes\r\n",
       "[Zephorin]", "LogFile", 1, "Yes", kFileOk},
      {"the value keeps its blanks", "[Zephorin]\r\nGlitchReport= No \r\n", "[Zephorin]",
       "glitchreport", 1, " No ", kFileOk},
      {"the first of two lines", "[Zephorin]\r\nA=1\r\na=2\r\n", "[Zephorin]", "A", 1, "1",
       kFileOk},
      {"lines without a key are passed over", "[Zephorin]\r\nnote\r\n=x\r\nK=a=b\r\n", "[Zephorin]",
       "K", 1, "a=b", kFileOk},
      {"a last line without its end", "[Zephorin]\r\nOther=1\r\nCmfIni=/srv/zeph", "[Zephorin]",
       "CmfIni", 1, "/srv/zeph", kFileOk},
      {"bare line feeds", "[Zephorin]\nA=1\nB=2\n", "[Zephorin]", "B", 1, "2", kFileOk},
      {"encoding 0", "[Zephorin]\r\nName=\x82l\x8Ave\r\n", "[Zephorin]", "Name", 1,
       "\xC3\xA9l\xC3\xA8ve", kFileOk},
      {"no header wanted: the first line counts", "A=1\r\n", "", "A", 1, "1", kFileOk},
      {"the key is missing", "[Zephorin]\r\nA=1\r\n", "[Zephorin]", "B", 0, "old",
       kFileEndedTooSoon},
      {"another header", "[Other]\r\nA=1\r\n", "[Zephorin]", "A", 0, "old", kFileOk},
      {"a header with blanks is another header", " [Zephorin]\r\nA=1\r\n", "[Zephorin]", "A", 0,
       "old", kFileOk},
      {"an empty file", "", "[Zephorin]", "A", 0, "old", kFileEndedTooSoon},
      {"a line longer than any is passed over",
       "[Zephorin]\r\nNote=" + QByteArray(kSettingsLineLimit, 'n') + "\r\nA=1\r\n", "[Zephorin]",
       "A", 1, "1", kFileOk},
  };
  for (const Case& c : cases) {
    WriteBytes(m_file, c.content);
    QString value = Q("old");
    EXPECT_EQ(ReadSettingsKey(m_file, Q(c.header), Q(c.key), value), c.found) << c.name;
    EXPECT_EQ(value, Q(c.value)) << c.name;
    EXPECT_EQ(g_fileStatus, c.status) << c.name;
  }

  QString value = Q("old");
  // A file that is not there gives kFileNotFound and leaves the value as it was.
  EXPECT_EQ(ReadSettingsKey(m_folder + Q("/none.lmf"), kHeader, Q("A"), value), 0);
  EXPECT_EQ(value, Q("old"));
  EXPECT_EQ(g_fileStatus, kFileNotFound);
}

// ---- Rewriting ----

TEST_F(Settings, RewritingKeepsEveryOtherLineByteForByte) {
  // Lines of every kind, bytes of every range, and a last line without its end.
  const QByteArray others =
      "Other=1\r\n"
      "  a line without equals  \r\n"
      "=starts with equals\r\n"
      "Path=\xC3\xA9l\xC3\xA8ve \x82\x8A\x01\x7F\x81\x9D\xFF\r\n"
      "CmfInix=kept\r\n";
  // Every line whose key is CmfIni without case and blanks is dropped, " cmf ini " included, while
  // "CmfInix" stays; the header is written as kHeader and the last line gains its line end before
  // the new key is added.
  WriteBytes(m_file,
             "[zephorin]\r\n"
             "CmfIni=A\r\n" +
                 others +
                 " cmf ini =B\r\n"
                 "Last=no line end");
  ASSERT_EQ(WriteSettingsKey(m_file, kHeader, Q("CmfIni"), Q("/srv/new place")), 1);
  EXPECT_EQ(ReadBytes(m_file), "[Zephorin]\r\n" + others +
                                   "Last=no line end\r\n"
                                   "CmfIni=/srv/new place\r\n");
  EXPECT_EQ(g_fileStatus, kFileOk);
  // Only the settings file remains, so the temporary file was renamed into place.
  EXPECT_EQ(Entries(m_folder), QStringList{Q("Zeph.lmf")});

  // Change one key again: only its line moves to the end.
  ASSERT_EQ(WriteSettingsKey(m_file, kHeader, Q("Other"), Q("2")), 1);
  // The first 9 bytes of the other lines are "Other=1" with its line end; that line is dropped and
  // the new one added at the end.
  EXPECT_EQ(ReadBytes(m_file), "[Zephorin]\r\n" + others.mid(9) +
                                   "Last=no line end\r\n"
                                   "CmfIni=/srv/new place\r\n"
                                   "Other=2\r\n");
  // Reading back shows the rewritten file is still read as before.
  QString value;
  EXPECT_EQ(ReadSettingsKey(m_file, kHeader, Q("CmfIni"), value), 1);
  EXPECT_EQ(value, Q("/srv/new place"));
}

TEST_F(Settings, NewEmptyAndHeaderlessFiles) {
  struct Case {
    const char* name;
    bool exists;
    QByteArray content;
    const char* header;
    QByteArray expected;
  };
  // A new, empty or header-only file gets the header and the key; with no header wanted, no header
  // line is added and the first line stays an ordinary line, while the old LogFile line is
  // replaced.
  const Case cases[] = {
      {"a new file", false, "", "[Zephorin]", "[Zephorin]\r\nLogFile=Yes\r\n"},
      {"an empty file", true, "", "[Zephorin]", "[Zephorin]\r\nLogFile=Yes\r\n"},
      {"only the header", true, "[Zephorin]\r\n", "[Zephorin]", "[Zephorin]\r\nLogFile=Yes\r\n"},
      {"no header: the first line stays", true, "First=1\r\nLogFile=No\r\n", "",
       "First=1\r\nLogFile=Yes\r\n"},
      {"no header and a new file", false, "", "", "LogFile=Yes\r\n"},
  };
  for (const Case& c : cases) {
    QFile::remove(m_file);
    if (c.exists) WriteBytes(m_file, c.content);
    EXPECT_EQ(WriteSettingsKey(m_file, Q(c.header), Q("LogFile"), Q("Yes")), 1) << c.name;
    EXPECT_EQ(ReadBytes(m_file), c.expected) << c.name;
    EXPECT_EQ(Entries(m_folder), QStringList{Q("Zeph.lmf")}) << c.name;
  }
}

// The taken names, a file and a folder, are skipped and left as they were.
TEST_F(Settings, TheTemporaryNameSkipsTakenNamesAndTheModeIsKept) {
  WriteBytes(m_file, "[Zephorin]\r\nA=1\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(m_file).constData(), 0664), 0);
  WriteBytes(m_folder + Q("/Zeph.1"), "someone else's");
  QDir().mkpath(m_folder + Q("/Zeph.2"));
  ASSERT_EQ(WriteSettingsKey(m_file, kHeader, Q("A"), Q("2")), 1);
  EXPECT_EQ(ReadBytes(m_file), QByteArray("[Zephorin]\r\nA=2\r\n"));
  EXPECT_EQ(ReadBytes(m_folder + Q("/Zeph.1")), QByteArray("someone else's"));
  EXPECT_EQ(Entries(m_folder), (QStringList{Q("Zeph.1"), Q("Zeph.2"), Q("Zeph.lmf")}));
  // The rewritten file keeps the old one's permissions.
  struct stat st;
  // The rewritten file keeps the old file's mode, 0664.
  ASSERT_EQ(::stat(QFile::encodeName(m_file).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0664u);
}

TEST_F(Settings, AFailedRewriteLeavesTheFileAsItWas) {
  const QByteArray old = "[Zephorin]\r\nLogFile=No\r\n";
  struct Case {
    const char* name;
    const char* key;
    QString value;
  };
  const Case cases[] = {
      {"a line break in the value", "LogFile", Q("Yes\r\nShowGlitch=Yes")},
      {"a character encoding 0 does not have", "LogFile", Q("\xC5\x82")},
      {"an equals sign in the key", "Log=File", Q("Yes")},
      {"an empty key", " ", Q("Yes")},
      // "LogFile=" and the value would be a byte longer than a line is read.
      {"a line longer than is read", "LogFile", QString(kSettingsLineLimit - 7, u'y')},
  };
  // Each rejected write returns 0 and the file keeps its bytes.
  for (const Case& c : cases) {
    WriteBytes(m_file, old);
    EXPECT_EQ(WriteSettingsKey(m_file, kHeader, Q(c.key), c.value), 0) << c.name;
    EXPECT_EQ(ReadBytes(m_file), old) << c.name;
  }

  // The longest line that reads back is written, and read back whole; a file holding a longer
  // line is never rewritten without it.
  WriteBytes(m_file, old);
  // "LogFile=" is 8 bytes, so this value makes a line of exactly kSettingsLineLimit bytes, the
  // longest that reads back.
  const QString longest(kSettingsLineLimit - 8, u'y');
  ASSERT_EQ(WriteSettingsKey(m_file, kHeader, Q("LogFile"), longest), 1);
  QString value;
  EXPECT_EQ(ReadSettingsKey(m_file, kHeader, Q("LogFile"), value), 1);
  EXPECT_EQ(value, longest);
  const QByteArray tooLong = "[Zephorin]\r\nNote=" + QByteArray(kSettingsLineLimit, 'n') + "\r\n";
  WriteBytes(m_file, tooLong);
  // The too-long line could not be kept, so nothing is rewritten.
  EXPECT_EQ(WriteSettingsKey(m_file, kHeader, Q("LogFile"), Q("Yes")), 0);
  EXPECT_EQ(ReadBytes(m_file), tooLong);

  // A file that begins otherwise is not this program's settings file.
  const QByteArray foreign = "[Other]\r\nLogFile=No\r\n";
  WriteBytes(m_file, foreign);
  // A file under another header is not taken for a settings file.
  EXPECT_EQ(WriteSettingsKey(m_file, kHeader, Q("LogFile"), Q("Yes")), 0);
  EXPECT_EQ(ReadBytes(m_file), foreign);

  // A read-only file is not replaced.
  WriteBytes(m_file, old);
  // The mode is put back afterwards so the later steps can write to the file.
  ASSERT_EQ(::chmod(QFile::encodeName(m_file).constData(), 0444), 0);
  EXPECT_EQ(WriteSettingsKey(m_file, kHeader, Q("LogFile"), Q("Yes")), 0);
  EXPECT_EQ(ReadBytes(m_file), old);
  ASSERT_EQ(::chmod(QFile::encodeName(m_file).constData(), 0644), 0);

  // Something that is there but cannot be read as a file is never replaced.
  ASSERT_TRUE(QFile::remove(m_file));
  // A folder at the file's path cannot be read as a file and is left with its contents.
  QDir().mkpath(m_file + Q("/inside"));
  EXPECT_EQ(WriteSettingsKey(m_file, kHeader, Q("LogFile"), Q("Yes")), 0);
  EXPECT_TRUE(QFileInfo(m_file + Q("/inside")).isDir());

  // A folder that cannot hold files: nothing is made.
  WriteBytes(m_folder + Q("/plain"), "x");
  // "plain" is a file, so no settings file can be made inside it.
  EXPECT_EQ(WriteSettingsKey(m_folder + Q("/plain/Zeph.lmf"), kHeader, Q("A"), Q("1")), 0);
  EXPECT_EQ(Entries(m_folder), (QStringList{Q("Zeph.lmf"), Q("plain")}));
}

// ---- The two files ----

TEST_F(Settings, MachineAndUserSettings) {
  // A read before any write returns 0, keeps the default and makes no folder.
  QString value = Q("default");
  EXPECT_EQ(ReadMachineSetting(Q("LogFile"), value), 0);
  EXPECT_EQ(value, Q("default"));
  EXPECT_FALSE(QFileInfo::exists(m_common + Q("/Corvelle Software")));

  // Writing makes the folders and the file with its header; the later read finds the key without
  // case.
  EXPECT_EQ(WriteMachineSetting(Q("LogFile"), Q("Yes")), 1);
  EXPECT_EQ(ReadBytes(SharedFile()), QByteArray("[Zephorin]\r\nLogFile=Yes\r\n"));
  EXPECT_EQ(ReadMachineSetting(Q("logfile"), value), 1);
  EXPECT_EQ(value, Q("Yes"));

  value = Q("default");
  EXPECT_EQ(ReadUserSetting(Q("WindowPosition"), value), 0);
  EXPECT_EQ(value, Q("default"));
  // The user file is written under the per-user data folder and read back in the same way.
  WriteUserSetting(Q("WindowPosition"), Q("10,20,810,620"));
  EXPECT_EQ(ReadBytes(UserFile()), QByteArray("[Zephorin]\r\nWindowPosition=10,20,810,620\r\n"));
  EXPECT_EQ(ReadUserSetting(Q("WindowPosition"), value), 1);
  EXPECT_EQ(value, Q("10,20,810,620"));
}

TEST_F(Settings, GlitchReportOption) {
  // "No" in any case turns reports off; a leading blank or "Yes" leaves them on. The expected
  // digit is turned into a number when compared.
  const char* const cases[][2] = {{"No", "1"}, {"no", "1"}, {" No", "0"}, {"Yes", "0"}};
  for (const auto& c : cases) {
    g_glitchReportOff = 0;
    ASSERT_EQ(WriteMachineSetting(Q("GlitchReport"), Q(c[0])), 1);
    ReadGlitchReportOption();
    EXPECT_EQ(g_glitchReportOff, c[1][0] - '0') << c[0];
  }
}

TEST_F(Settings, ManagerFolder) {
  const QString shared = m_common + Q("/Corvelle Software/Zephorin3");
  // With no CmfIni key, the shared data folder is taken.
  ResolveManagerFolder();
  EXPECT_EQ(g_sharedSettingsFolder, shared);

  // "CmfIni" names a folder that exists (a trailing separator is dropped).
  const QString network = MakeFolder(QStringLiteral("net/zeph"));
  // The trailing separator is dropped, so the stored folder matches the one made.
  ASSERT_EQ(WriteMachineSetting(Q("CmfIni"), network + u'/'), 1);
  ResolveManagerFolder();
  EXPECT_EQ(g_sharedSettingsFolder, network);

  // A folder that has gone gives the shared data folder again.
  ASSERT_EQ(WriteMachineSetting(Q("CmfIni"), Path(QStringLiteral("gone"))), 1);
  // A folder that no longer exists gives the shared data folder again.
  ResolveManagerFolder();
  EXPECT_EQ(g_sharedSettingsFolder, shared);

  // A folder without a manager file is not taken unless the file is to be copied there.
  const QString other = MakeFolder(QStringLiteral("net/other"));
  // With only flag 1, a folder with no manager file is refused: the stored key and the current
  // folder both stay as they were.
  ChangeManagerFolder(other, 1);
  QString stored;
  ASSERT_EQ(ReadMachineSetting(Q("CmfIni"), stored), 1);
  EXPECT_EQ(stored, Path(QStringLiteral("gone")));
  EXPECT_EQ(g_sharedSettingsFolder, shared);

  // One that holds the manager file is.
  WriteBytes(other + Q("/Zeph.cmf"), "Samples=Sample files\r\n");
  // The trailing separator is dropped before the folder is stored.
  ChangeManagerFolder(other + u'/', 1);
  ASSERT_EQ(ReadMachineSetting(Q("CmfIni"), stored), 1);
  EXPECT_EQ(stored, other);
  EXPECT_EQ(g_sharedSettingsFolder, other);

  // With bit 1 the folder is taken and the manager file copied there.
  WriteBytes(shared + Q("/Zeph.cmf"), "Start=Documents\r\n");
  // With 3, the manager file is copied from the shared data folder, not from the current one: the
  // network folder gets "Start=Documents".
  ChangeManagerFolder(network, 3);
  ASSERT_EQ(ReadMachineSetting(Q("CmfIni"), stored), 1);
  EXPECT_EQ(stored, network);
  EXPECT_EQ(g_sharedSettingsFolder, network);
  EXPECT_EQ(ReadBytes(network + Q("/Zeph.cmf")), QByteArray("Start=Documents\r\n"));
}

// ---- The log's settings and folders ----

TEST_F(Settings, TheLogReadsAndWritesItsSwitchesInTheMachineSettings) {
  // The hooks connect the log to the machine settings, so ReadLogOptions reads the file written
  // below.
  InstallSupportHooks();
  QDir().mkpath(m_common + Q("/Corvelle Software/Zephorin3"));
  WriteBytes(SharedFile(), "[Zephorin]\r\nLogFile=Yes\r\nShowGlitch=no\r\n");
  ReadLogOptions();
  EXPECT_TRUE(g_logFileOption);
  EXPECT_TRUE(g_loggingOn);
  EXPECT_FALSE(g_showGlitch);

  EXPECT_EQ(SetLogFileOption(false), 1);
  EXPECT_FALSE(g_logFileOption);
  g_showGlitch = true;
  EXPECT_EQ(SaveShowGlitchOption(), 1);
  // Each write moves its key to the end: LogFile goes after ShowGlitch, then ShowGlitch goes after
  // LogFile, which gives the order expected here.
  EXPECT_EQ(ReadBytes(SharedFile()), QByteArray("[Zephorin]\r\nLogFile=No\r\nShowGlitch=Yes\r\n"));
  g_showGlitch = false;

  // The log's folder is the roaming data folder.
  g_logFolder.clear();
  // With logging off and no folder set, the glitch report still finds the log's folder and makes
  // the error file there.
  g_loggingOn = false;
  ReportGlitch(12345, 1);
  EXPECT_EQ(g_logFolder, m_config + Q("/Corvelle Software/Zephorin3"));
  EXPECT_TRUE(QFileInfo::exists(g_logFolder + Q("/Zeph.err")));
}

// ---- Two instances on one account ----

// Three processes rewrite the one file at once, each adding keys of its own: every write is
// done, none is lost to another's older copy, and the file is whole with no temporary left.
TEST_F(Settings, WritersInSeveralProcessesEachKeepEveryWrite) {
  // Three processes each write 80 keys of their own to the one file.
  constexpr int kProcesses = 3;
  constexpr int kWrites = 80;
  ASSERT_EQ(WriteSettingsKey(m_file, kHeader, Q("Start"), Q("1")), 1);
  // Each process returns how many of its writes were refused, and every count is expected to be
  // zero.
  const std::vector<int> failed = RunInProcesses(kProcesses, [&](int process) {
    int refused = 0;
    for (int n = 0; n < kWrites; ++n) {
      const QString key = QStringLiteral("P%1N%2").arg(process).arg(n);
      if (WriteSettingsKey(m_file, kHeader, key, QString::number(n)) != 1) ++refused;
    }
    return refused;
  });
  EXPECT_EQ(failed, std::vector<int>(kProcesses, 0));
  const QList<QByteArray> lines = ReadBytes(m_file).split('\n');
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines.front(), QByteArray("[Zephorin]\r"));
  // The header, "Start", every key once, and the empty text after the last line end.
  EXPECT_EQ(lines.size(), 1 + 1 + kProcesses * kWrites + 1);
  // The count is 243: the header, "Start", 240 keys, and the empty text after the last line end;
  // each key is then read back for its value.
  int missing = 0;
  for (int process = 0; process < kProcesses; ++process) {
    for (int n = 0; n < kWrites; ++n) {
      QString value;
      const QString key = QStringLiteral("P%1N%2").arg(process).arg(n);
      if (ReadSettingsKey(m_file, kHeader, key, value) != 1 || value != QString::number(n)) {
        ++missing;
      }
    }
  }
  EXPECT_EQ(missing, 0);
  // Hidden entries are included, so no temporary file is left behind.
  EXPECT_EQ(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), QStringList{Q("Zeph.lmf")});
}

}  // namespace
