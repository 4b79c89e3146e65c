// The folder all users share: the install's folder when it exists, the user's own state folder
// otherwise; what the program makes in a shared folder (its data folders, the usage log, a new
// settings file) gets the folder's access whatever the umask; a link at the usage log's name is
// never written through.
#include "support/sharedaccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "folder_sandbox.h"
#include "support/datafolders.h"
#include "support/settings.h"
#include "support/usagelog.h"

namespace {

mode_t ModeOf(const QString& path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

gid_t GroupOf(const QString& path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_gid;
}

class SharedAccess : public FolderSandbox {
 protected:
  void SetUp() override {
    FolderSandbox::SetUp();
    // A user who keeps everything private: the shared folder's access must win over it.
    m_oldMask = ::umask(077);
    g_settingsHeader = QStringLiteral("[Zephorin]");
    g_machineSettingsName = QStringLiteral("Zeph.lmf");
  }
  void TearDown() override {
    ::umask(m_oldMask);
    FolderSandbox::TearDown();
  }
  // The install's folder for all users, made with this mode (as the package's scripts make it).
  QString MakeAllUsersFolder(mode_t mode, gid_t group = static_cast<gid_t>(-1)) {
    const QString folder = MakeFolder(QStringLiteral("var/lib/zephorin"));
    if (group != static_cast<gid_t>(-1)) {
      EXPECT_EQ(::chown(QFile::encodeName(folder).constData(), static_cast<uid_t>(-1), group), 0);
    }
    EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), mode), 0);
    g_allUsersFolder = folder;
    return folder;
  }

  mode_t m_oldMask = 022;
};

TEST_F(SharedAccess, TheInstallsFolderWhenItExistsElseTheUsersOwnStateFolder) {
  QString folder;
  g_allUsersFolder = Path(QStringLiteral("var/lib/zephorin"));
  EXPECT_EQ(GetCommonDocumentsFolder(folder), 1);
  EXPECT_EQ(folder, m_common) << "no package made the folder";
  const QString allUsers = MakeAllUsersFolder(0777);
  EXPECT_EQ(GetCommonDocumentsFolder(folder), 1);
  EXPECT_EQ(folder, allUsers);
  EXPECT_EQ(GetSharedDataFolder(1), 1);
  EXPECT_EQ(g_sharedDataFolder, allUsers + QStringLiteral("/Corvelle Software/Zephorin3"));
  EXPECT_EQ(g_glitchCount, 0);
}

TEST_F(SharedAccess, WhatIsMadeInASharedFolderTakesItsAccess) {
  // What the package makes, and what an administrator may make of it instead.
  struct Case {
    const char* name;
    mode_t folder;
    mode_t madeFolder;  // 0: as the umask leaves it
    mode_t madeFile;
  };
  const Case cases[] = {
      {"every user writes", 0777, 0777, 0666},
      {"the group writes, new files join it", 02770, 02770, 0660},
      {"the group writes, others read", 0775, 0775, 0664},
      {"a sticky folder keeps each user's files their own", 01777, 0700, 0600},
      {"a folder only its owner writes", 0755, 0700, 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetDataFolders();
    ASSERT_TRUE(QDir(Path(QStringLiteral("var"))).removeRecursively());
    const QString allUsers = MakeAllUsersFolder(c.folder);
    ASSERT_EQ(GetSharedDataFolder(1), 1);
    EXPECT_EQ(ModeOf(allUsers + QStringLiteral("/Corvelle Software")), c.madeFolder);
    EXPECT_EQ(ModeOf(g_sharedDataFolder), c.madeFolder);
    // The first start's usage row, and a manager's first machine setting.
    LogProgramStart();
    EXPECT_EQ(ModeOf(g_sharedDataFolder + QStringLiteral("/ZP3use.csv")), c.madeFile);
    ASSERT_EQ(WriteMachineSetting(QStringLiteral("GlitchReport"), QStringLiteral("No")), 1);
    EXPECT_EQ(ModeOf(g_sharedDataFolder + QStringLiteral("/Zeph.lmf")), c.madeFile);
    // Folders and files that were there before keep what they have.
    ASSERT_EQ(::chmod(QFile::encodeName(g_sharedDataFolder + QStringLiteral("/ZP3use.csv"))
                          .constData(),
                      0640),
              0);
    LogProgramStart();
    EXPECT_EQ(ModeOf(g_sharedDataFolder + QStringLiteral("/ZP3use.csv")), 0640u);
  }
  EXPECT_EQ(g_glitchCount, 0);
}

TEST_F(SharedAccess, ANewFileJoinsTheFoldersGroup) {
  // Only a group the maker belongs to can be given; root belongs to every one.
  if (::geteuid() != 0) GTEST_SKIP() << "needs a group of the folder that differs from ours";
  const gid_t group = 4321;
  const QString folder = MakeAllUsersFolder(0770, group);
  const QString path = folder + QStringLiteral("/Zeph.lmf");
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(ShareLikeItsFolder(fd, path));
  ::close(fd);
  EXPECT_EQ(GroupOf(path), group);
  EXPECT_EQ(ModeOf(path), 0660u);
}

TEST_F(SharedAccess, ALinkPlantedInTheSharedFolderIsNeverWrittenThrough) {
  MakeAllUsersFolder(0777);
  ASSERT_EQ(GetSharedDataFolder(1), 1);
  const QString victim = Path(QStringLiteral("victim"));
  WriteBytes(victim, "mine");
  const QString log = g_sharedDataFolder + QStringLiteral("/ZP3use.csv");
  ASSERT_TRUE(QFile::link(victim, log));
  LogProgramStart();
  EXPECT_EQ(ReadBytes(victim), QByteArray("mine"));
  // Nor the temporary a settings file is written through, were one planted where a name that
  // is still free is looked for: the write fails and nothing is made at the link's target.
  const QString missing = Path(QStringLiteral("made-through-link"));
  ASSERT_TRUE(QFile::link(missing, g_sharedDataFolder + QStringLiteral("/Zeph.1")));
  EXPECT_EQ(WriteMachineSetting(QStringLiteral("GlitchReport"), QStringLiteral("No")), 0);
  EXPECT_FALSE(QFileInfo::exists(missing));
  EXPECT_FALSE(QFileInfo::exists(g_sharedDataFolder + QStringLiteral("/Zeph.lmf")));
}

}  // namespace
