// A file that replaces another is never readable or writable by more users than the one it
// replaces, not even while it is written; where the file system refuses to change
// permissions (a FAT stick, a Windows share) the file is still written as long as that holds.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <memory>

#include "common/filemodes.h"
#include "folder_fixture.h"
#include "support/filestatus.h"
#include "support/lookups.h"
#include "support/safesave.h"
#include "support/settings.h"

namespace {

using zeph::testing::CFatDisk;
using zeph::testing::CFaultForTest;
using zeph::testing::CUmask;
using zeph::testing::PermissionsOf;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }
QString Q(const char* text) { return QString::fromUtf8(text); }

class PermissionsTest : public FolderTest {
 protected:
  void TearDown() override {
    SetModeChangeFaultForTest(0, 0);
    SetLookUpFaultForTest(0, 0);
    ResetFileStatus();
  }
  // The permission bits of the one temporary of ours in the folder; -1 when there is none.
  int TemporaryPermissions() const {
    for (const QString& name : Entries()) {
      if (name.startsWith(QString::fromUtf16(kOwnTemporaryPrefix)))
        return PermissionsOf(Path(name));
    }
    return -1;
  }
};

TEST_F(PermissionsTest, APermissionChangeRefusedCountsOnlyWhenTheFileWouldBeMoreOpen) {
  struct Case {
    const char* name;
    unsigned made;    // the new file's permissions before the change
    unsigned wanted;  // those of the file it replaces
    int refused;      // errno of the refused change; 0: the change is made
    bool lookUpFails;
    bool given;
    unsigned after;
  };
  const Case cases[] = {
      {"changed", 0644, 0600, 0, false, true, 0600},
      {"refused, and narrower", 0600, 0644, EPERM, false, true, 0600},
      {"refused, and as before", 0640, 0640, ENOSYS, false, true, 0640},
      {"refused, execute bits only", 0755, 0644, EPERM, false, true, 0755},
      {"refused, and open to more", 0644, 0600, EPERM, false, false, 0644},
      {"refused, group may write", 0660, 0640, EPERM, false, false, 0660},
      {"refused, and not looked at", 0600, 0600, EPERM, true, false, 0600},
  };
  CUmask mask(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Path("new");
    QFile::remove(path);
    const int fd = ::open(Native(path).constData(), O_RDWR | O_CREAT | O_EXCL, c.made);
    ASSERT_GE(fd, 0);
    {
      CFaultForTest fault(SetModeChangeFaultForTest, c.refused != 0 ? 1 : 0, c.refused);
      SetLookUpFaultForTest(c.lookUpFails ? 1 : 0, EIO);
      errno = 0;
      const bool given = GivePermissions(fd, c.wanted);
      const int error = errno;
      EXPECT_EQ(given, c.given);
      if (!c.given) {
        EXPECT_EQ(error, c.lookUpFails ? EIO : c.refused);
      }
      SetLookUpFaultForTest(0, 0);
    }
    ::close(fd);
    EXPECT_EQ(PermissionsOf(path), int(c.after));
  }
}

TEST_F(PermissionsTest, AReplacementIsMadeWithThePermissionsOfTheFileItReplaces) {
  struct Case {
    const char* name;
    mode_t umask;
    int old;  // -1: no old file
    bool refused;
    unsigned made;
  };
  const Case cases[] = {
      {"private, under a loose umask", 022, 0600, false, 0600},
      {"shared, under a strict umask", 077, 0644, false, 0644},
      {"no old file", 022, -1, false, 0644},
      {"changes refused, as before", 027, 0640, true, 0640},
      {"changes refused, the umask narrows", 077, 0644, true, 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString old = Path("Zeph.ini");
    const QString made = Path("Zeph.1");
    QFile::remove(old);
    QFile::remove(made);
    if (c.old >= 0) {
      Put(old, "[Zephorin]\r\n");
      ASSERT_EQ(::chmod(Native(old).constData(), mode_t(c.old)), 0);
    }
    CUmask mask(c.umask);
    CFaultForTest fault(SetModeChangeFaultForTest, c.refused ? -1 : 0, EPERM);
    EXPECT_EQ(CreateReplacementFile(made, old), kFileOk);
    EXPECT_EQ(PermissionsOf(made), int(c.made));
    EXPECT_EQ(QFileInfo(made).size(), 0);
  }
  // A name that is taken is never written into; an old file that cannot be looked at is
  // never replaced by one that may be more open.
  EXPECT_NE(CreateReplacementFile(Path("Zeph.1"), Path("Zeph.ini")), kFileOk);
  QFile::remove(Path("Zeph.1"));
  SetLookUpFaultForTest(1, EIO);
  EXPECT_EQ(CreateReplacementFile(Path("Zeph.1"), Path("Zeph.ini")), kFileHardwareFault);
  SetLookUpFaultForTest(1, EACCES);
  EXPECT_EQ(CreateReplacementFile(Path("Zeph.1"), Path("Zeph.ini")), kFileCannotSave);
  EXPECT_FALSE(QFile::exists(Path("Zeph.1")));
}

TEST_F(PermissionsTest, APrintedFileIsNeverMoreOpenThanTheOneItReplacesWhileItIsWritten) {
  struct Case {
    const char* name;
    mode_t umask;
    unsigned old;
    bool refused;
    unsigned after;
  };
  const Case cases[] = {
      {"private, under a loose umask", 022, 0600, false, 0600},
      {"shared, under a strict umask", 077, 0644, false, 0644},
      {"changes refused, private", 022, 0600, true, 0600},
      {"changes refused, the umask narrows", 077, 0644, true, 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString pdf = Path("Bridge.pdf");
    Put(pdf, "old contents");
    ASSERT_EQ(::chmod(Native(pdf).constData(), c.old), 0);
    CUmask mask(c.umask);
    CFaultForTest fault(SetModeChangeFaultForTest, c.refused ? -1 : 0, EPERM);
    std::unique_ptr<zeph::CFileOutput> out = OpenSafeFileOutput(pdf);
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(out->Write("%PDF-new", 8));
    const int whileWritten = TemporaryPermissions();
    EXPECT_NE(whileWritten, -1);
    EXPECT_EQ(whileWritten & ~int(c.old) & 0666, 0) << std::oct << whileWritten;
    ASSERT_TRUE(out->Commit());
    EXPECT_EQ(Bytes(pdf), QByteArray("%PDF-new"));
    EXPECT_EQ(PermissionsOf(pdf), int(c.after));
  }
}

// The USB stick of a pupil: every permission change is refused and every file shows the same
// permissions. The settings, the manager's files and a printed file are written there all the
// same.
TEST_F(PermissionsTest, FilesAreReplacedOnAFatFileSystem) {
  CFatDisk disk(Path("fat.img"), Path("stick"));
  if (!disk.IsMounted()) GTEST_SKIP() << disk.Why().toStdString();
  const QString pdf = Path("stick/Bridge.pdf");
  Put(pdf, "old contents");
  std::unique_ptr<zeph::CFileOutput> out = OpenSafeFileOutput(pdf);
  ASSERT_NE(out, nullptr);
  ASSERT_TRUE(out->Write("%PDF-new", 8));
  ASSERT_TRUE(out->Commit());
  EXPECT_EQ(Bytes(pdf), QByteArray("%PDF-new"));

  const QString settings = Path("stick/Zeph.lmf");
  Put(settings, "[Zephorin]\r\nLogFile=No\r\n");
  EXPECT_EQ(::chmod(Native(settings).constData(), 0600), -1) << "FAT keeps no permissions";
  const int permissions = PermissionsOf(settings);
  EXPECT_EQ(WriteSettingsKey(settings, Q("[Zephorin]"), Q("LogFile"), Q("Yes")), 1);
  EXPECT_EQ(Bytes(settings), QByteArray("[Zephorin]\r\nLogFile=Yes\r\n"));
  EXPECT_EQ(PermissionsOf(settings), permissions);
  // Nothing is left behind.
  EXPECT_EQ(QDir(Path("stick")).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
            (QStringList{Q("Bridge.pdf"), Q("Zeph.lmf")}));
}

}  // namespace
