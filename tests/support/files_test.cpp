/*
 * Tests the path and file helpers of support/files.h. Pure path-text functions are checked through
 * tables in plain TESTs. Anything that touches the disk runs in FilesTest, which gives each test a
 * fresh temporary folder and afterwards checks that g_callDepth is back to 0. The local helpers
 * use POSIX calls directly, so file modes, nanosecond times, symbolic links and FIFOs are set and
 * checked without going through the code under test. Tests that change the current folder or the
 * mode of a folder put them back before ending.
 */
#include "support/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QString>
#include <QTemporaryDir>

#include "support/log.h"
#include "common/statereset.h"

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

// POSIX calls need the path in the local file-name encoding, not as a QString.
QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// A failing ASSERT here returns only from this helper; the calling test carries on and reports the
// failure at the end.
void WriteFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(file.write(content), content.size());
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  // A missing file reads as the marker text, so it can never compare equal to expected content,
  // not even to an empty file.
  if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return file.readAll();
}

void SetMode(const QString& path, mode_t mode) {
  ASSERT_EQ(::chmod(Native(path).constData(), mode), 0);
}

mode_t ModeOf(const QString& path) {
  struct stat st;
  if (::stat(Native(path).constData(), &st) != 0) return 0;
  // The mask keeps the permission, setuid, setgid and sticky bits and drops the file-type bits; a
  // file made with 0444 reads back as 0444, and a failed stat gives 0.
  return st.st_mode & 07777;
}

struct timespec ModifiedTimeOf(const QString& path) {
  // Zero-initialised, so a failed stat yields a zero time rather than leftover stack bytes.
  struct stat st {};
  ::stat(Native(path).constData(), &st);
  return st.st_mtim;
}

void SetTimes(const QString& path, time_t seconds, long nanoseconds) {
  // The first entry is the access time and the second the modification time. Access is set 100
  // seconds earlier so the two differ; flag 0 follows symbolic links.
  const struct timespec times[2] = {{seconds - 100, 0}, {seconds, nanoseconds}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Native(path).constData(), times, 0), 0);
}

class FilesTest : public ::testing::Test {
 protected:
  // The shared state is reset first, so counters that the tests read, such as g_glitchCount, start
  // from the reset state in every test.
  void SetUp() override {
    ResetThroughSupport();
    ASSERT_TRUE(m_dir.isValid());
    m_root = m_dir.path();
  }
  // Every operation closes its own entry in the log's call stack, whichever way it ends.
  void TearDown() override { EXPECT_EQ(g_callDepth, 0); }
  // Builds an absolute path inside this test's temporary folder, using '/' as the separator.
  QString Path(const QString& relative) const { return m_root + u'/' + relative; }
  void MakeFolder(const QString& relative) const { QDir().mkpath(Path(relative)); }

  // Removed with its contents when the fixture is destroyed, so any test that makes a folder
  // unwritable must restore its mode first.
  QTemporaryDir m_dir;
  QString m_root;
};

// ---- Path text ----

TEST(PathText, AddAndRemoveTrailingSeparator) {
  struct Case {
    const char* in;
    const char* added;
    const char* removed;
  };
  // Only one separator is added or removed per call: "/a//" is left alone by AddBackslash and
  // becomes "/a/" after RemoveBackslash, and the root "/" is removed down to an empty string.
  const Case cases[] = {
      {"", "", ""},   {"/a", "/a/", "/a"}, {"/a/", "/a/", "/a"}, {"/a//", "/a//", "/a/"},
      {"/", "/", ""},
  };
  for (const Case& c : cases) {
    QString added = QString::fromUtf8(c.in);
    AddBackslash(added);
    EXPECT_EQ(added, QString::fromUtf8(c.added)) << c.in;
    QString removed = QString::fromUtf8(c.in);
    RemoveBackslash(removed);
    EXPECT_EQ(removed, QString::fromUtf8(c.removed)) << c.in;
  }
}

TEST(PathText, Extensions) {
  // (path, index of its extension's '.', or -1 for none)
  struct Case {
    const char* path;
    int dot;
  };
  // FindExtension returns the path's length when there is none. A leading dot in the last name
  // counts, so "/w/.profile" gives 3, and the last dot wins, so "/w/a.b.c" gives 6.
  const Case cases[] = {
      {"/d.x/plan", -1},  // the '.' belongs to the folder name
      {"C:name", -1},     {"plan.zpd", 4}, {"/w/a.b.c", 6},
      {"/w/.profile", 3}, {"plan.", 4},    {"", -1},
  };
  for (const Case& c : cases) {
    const QString path = QString::fromUtf8(c.path);
    EXPECT_EQ(FindExtension(path), c.dot < 0 ? path.size() : c.dot) << c.path;
  }

  // The comparison ignores case, and an empty extension matches nothing.
  EXPECT_TRUE(HasExtension(Q("plan.ZPD"), Q("zpd")));
  EXPECT_FALSE(HasExtension(Q("plan.zpd"), Q("ZPK")));
  EXPECT_FALSE(HasExtension(Q("/d.zpd/plan"), Q("zpd")));
  EXPECT_FALSE(HasExtension(Q("plan"), QString()));

  QString stripped = Q("/d.x/plan.zpd");
  StripExtension(stripped);
  EXPECT_EQ(stripped, Q("/d.x/plan"));
  // A second strip changes nothing, because the only dot left belongs to the folder.
  StripExtension(stripped);
  EXPECT_EQ(stripped, Q("/d.x/plan"));
}

TEST(PathText, SetExtension) {
  struct Case {
    const char* path;
    const char* extension;
    int keepWhole;
    const char* result;
  };
  // With keepWhole 0 the new extension is cut to three characters (".backup" gives "bac"). A
  // leading dot in the argument is not doubled, and an empty extension leaves a bare trailing dot.
  const Case cases[] = {
      {"/d.x/plan", "zpd", 0, "/d.x/plan.zpd"},
      {"a.old", ".backup", 0, "a.bac"},
      {"a.old", ".backup", 1, "a.backup"},
      {"a.old", "zp", 0, "a.zp"},
      {"a.zpd", "zpk", 0, "a.zpk"},
      {"a", "", 0, "a."},
  };
  for (const Case& c : cases) {
    QString path = QString::fromUtf8(c.path);
    SetExtension(path, QString::fromUtf8(c.extension), c.keepWhole);
    EXPECT_EQ(path, QString::fromUtf8(c.result)) << c.path << " " << c.extension;
  }
}

TEST(PathText, NameAndFolder) {
  struct Case {
    const char* path;
    const char* name;
    const char* folder;
  };
  // A trailing separator gives an empty name and a folder without the separator. Both outputs
  // start as "old", which shows they are overwritten even when the result is empty.
  const Case cases[] = {
      {"/Work/a.zpd", "a.zpd", "/Work"},
      {"/a.zpd", "a.zpd", ""},  // the root's files have an empty folder
      {"a.zpd", "a.zpd", ""},
      {"/w/x/", "", "/w/x"},
      {"ab/c", "c", "ab"},
  };
  for (const Case& c : cases) {
    QString name = Q("old");
    QString folder = Q("old");
    GetNameFromPath(QString::fromUtf8(c.path), name);
    GetFolderOfPath(QString::fromUtf8(c.path), folder);
    EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.path;
    EXPECT_EQ(folder, QString::fromUtf8(c.folder)) << c.path;
  }
}

TEST(PathText, FullPaths) {
  // The root on its own is not a full path, but a path starting with "//" and a name is.
  EXPECT_FALSE(IsFullPath(Q("/")));
  EXPECT_TRUE(IsFullPath(Q("/a")));
  EXPECT_TRUE(IsFullPath(Q("//s")));
  EXPECT_FALSE(IsFullPath(Q("a/b")));
  EXPECT_FALSE(IsFullPath(QString()));
}

TEST(PathText, Wildcards) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // Matching ignores case, "?" takes exactly one character, and "*" may take none. "*.*" and
  // "plan.*" also match names without any dot, and an empty pattern matches nothing.
  const Case cases[] = {
      {"lib.zsy", "*.ZSY", true},
      {"LIB.ZSY", "*.zsy", true},
      {"lib.zsyx", "*.zsy", false},
      {"README", "*.*", true},
      {"a.b", "*.*", true},
      {"plan", "plan.*", true},
      {"plan.zpd", "p?an.zpd", true},
      {"pan.zpd", "p?an.zpd", false},
      {"abc", "a*c*", true},
      {"", "*", true},
      {"x", "", false},
      {"aXbXc", "a*b*c", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesWildcard(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)), c.matches)
        << c.name << " ~ " << c.pattern;
  }
}

// ---- Existence and attributes ----

TEST_F(FilesTest, ExistenceAndReadOnly) {
  WriteFile(Path("f.zpd"), "x");
  MakeFolder("sub");
  WriteFile(Path("ro.zpd"), "x");
  SetMode(Path("ro.zpd"), 0444);
  // A symbolic link to a folder, used to show that FolderExists follows links.
  ASSERT_EQ(::symlink(Native(Path("sub")).constData(), Native(Path("link")).constData()), 0);

  EXPECT_TRUE(FileExists(Path("f.zpd")));
  EXPECT_FALSE(FileExists(Path("sub")));
  EXPECT_FALSE(FileExists(Path("none")));
  EXPECT_FALSE(FileExists(QString()));
  EXPECT_TRUE(FolderExists(Path("sub")));
  EXPECT_TRUE(FolderExists(Path("link")));
  EXPECT_TRUE(FolderExists(Q("/")));
  EXPECT_FALSE(FolderExists(Path("f.zpd")));
  EXPECT_FALSE(FolderExists(Path("none")));
  // Read-only means the owner may not write, whoever runs the program.
  EXPECT_TRUE(IsReadOnlyFile(Path("ro.zpd")));
  EXPECT_FALSE(IsReadOnlyFile(Path("f.zpd")));
  EXPECT_FALSE(IsReadOnlyFile(Path("none")));
  // A missing path gives -1 rather than an empty set of attribute bits.
  EXPECT_EQ(GetFileAttributesOf(Path("none")), -1);
  EXPECT_EQ(GetFileAttributesOf(Path("sub")) & kAttrDirectory, kAttrDirectory);
}

TEST_F(FilesTest, CurrentFolder) {
  // The current folder belongs to the whole process, so it is saved here and restored at the end
  // for the tests that follow.
  const QString saved = QDir::currentPath();
  ASSERT_EQ(SetCurrentFolder(m_root), 1);
  QString folder;
  // The paths are compared in canonical form, because the temporary folder's path may pass through
  // symbolic links.
  GetCurrentFolderOfDrive(0, folder);
  EXPECT_EQ(QFileInfo(folder).canonicalFilePath(), QFileInfo(m_root).canonicalFilePath());
  // A failed change returns 0 and leaves the current folder where it was, as the second read below
  // shows.
  EXPECT_EQ(SetCurrentFolder(Path("none")), 0);
  EXPECT_EQ(SetCurrentFolder(QString()), 0);
  GetCurrentFolderOfDrive(0, folder);
  EXPECT_EQ(QFileInfo(folder).canonicalFilePath(), QFileInfo(m_root).canonicalFilePath());
  ASSERT_EQ(SetCurrentFolder(saved), 1);
}

// ---- Network paths ----

TEST(NetworkPaths, ServerShareFormsAndLocalFolders) {
  EXPECT_TRUE(IsNetworkPath(Q("//server/share/a.zpd")));
  EXPECT_TRUE(IsNetworkPath(Q("//s")));
  EXPECT_FALSE(IsNetworkPath(Q("//")));
  EXPECT_FALSE(IsNetworkPath(QString()));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The test folders are never on a network file system.
  EXPECT_EQ(IsNetworkPath(dir.path()), IsNetworkFileSystemType(QString()));
  // A path that does not exist yet is not taken for a network path.
  EXPECT_FALSE(IsNetworkPath(dir.path() + Q("/not/yet/made.zpd")));
}

TEST(NetworkPaths, MountTable) {
  // Lines in the layout of the kernel mount table: device, mount point, type, options. "\040" is
  // the table's escape for a space in a mount point.
  const QString table = QStringLiteral(
      "sysfs /sys sysfs rw 0 0\n"
      "/dev/sda1 / ext4 rw,relatime 0 0\n"
      "//srv/pupils /mnt/net cifs rw 0 0\n"
      "srv:/export /mnt/net/nfs nfs4 rw 0 0\n"
      "//srv/my\\040share /mnt/my\\040share smb3 rw 0 0\n"
      "tmpfs /mnt/over tmpfs rw 0 0\n"
      "host:/h /mnt/over fuse.sshfs rw 0 0\n");
  struct Case {
    const char* path;
    const char* type;
  };
  // The deepest mount point containing the path wins, matched on whole path components:
  // "/mnt/network" is not inside "/mnt/net", so it falls back to "/" and ext4.
  const Case cases[] = {
      {"/home/a.zpd", "ext4"},       {"/mnt/net", "cifs"},
      {"/mnt/net/a/b.zpd", "cifs"},  {"/mnt/network/a.zpd", "ext4"},
      {"/mnt/net/nfs/x", "nfs4"},    {"/mnt/my share/a.zpd", "smb3"},
      {"/mnt/over/a", "fuse.sshfs"},  // the later mount on one point hides the earlier
      {"/sys/x", "sysfs"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindMountType(QString::fromUtf8(c.path), table), QString::fromUtf8(c.type)) << c.path;
  }
  // With an empty table, no type is found.
  EXPECT_EQ(FindMountType(Q("/a"), QString()), QString());

  for (const char* type : {"cifs", "smb3", "nfs", "nfs4", "fuse.sshfs"}) {
    EXPECT_TRUE(IsNetworkFileSystemType(QString::fromUtf8(type))) << type;
  }
  // Types are matched exactly and with case: a bare "fuse" or an upper-case "NFS" is not a network
  // type.
  for (const char* type : {"ext4", "tmpfs", "fuse", "", "NFS"}) {
    EXPECT_FALSE(IsNetworkFileSystemType(QString::fromUtf8(type))) << type;
  }
}

// ---- CopyFileKeepTime ----

TEST_F(FilesTest, CopyKeepsContentTimesAndReadOnlyState) {
  MakeFolder("to");
  // 200000 bytes with different first and last bytes, so a lost or shifted buffer at either end of
  // the copy shows.
  QByteArray content(200000, 'z');  // several buffers
  content[0] = 'a';
  content[199999] = 'b';
  WriteFile(Path("plan.zpd"), content);
  SetTimes(Path("plan.zpd"), 1000000000, 123456789);
  SetMode(Path("plan.zpd"), 0444);

  EXPECT_EQ(CopyFileKeepTime(Path("plan.zpd"), Path("to")), kCopyDone);
  const QString copy = Path("to/plan.zpd");
  EXPECT_EQ(ReadFile(copy), content);
  EXPECT_TRUE(IsReadOnlyFile(copy));
  // The copy keeps the source's exact permission bits as well as its read-only state.
  EXPECT_EQ(ModeOf(copy), mode_t(0444));
  // Seconds and nanoseconds are both compared, so a copy that keeps only whole seconds fails.
  EXPECT_EQ(ModifiedTimeOf(copy).tv_sec, 1000000000);
  EXPECT_EQ(ModifiedTimeOf(copy).tv_nsec, 123456789);

  // A name without an extension takes the source's; a name with one keeps it.
  EXPECT_EQ(CopyFileKeepTime(Path("plan.zpd"), Path("to/"), Q("backup")), kCopyDone);
  EXPECT_EQ(ReadFile(Path("to/backup.zpd")), content);
  EXPECT_EQ(CopyFileKeepTime(Path("plan.zpd"), Path("to"), Q("plan.zpk")), kCopyDone);
  EXPECT_EQ(ReadFile(Path("to/plan.zpk")), content);
}

TEST_F(FilesTest, CopyReplacesAWritableTargetAndCopiesAnEmptyFile) {
  MakeFolder("to");
  WriteFile(Path("empty.zpd"), QByteArray());
  WriteFile(Path("to/empty.zpd"), "old content that must go");
  // An existing writable target is replaced, even when the source is empty.
  EXPECT_EQ(CopyFileKeepTime(Path("empty.zpd"), Path("to")), kCopyDone);
  EXPECT_EQ(ReadFile(Path("to/empty.zpd")), QByteArray());
}

TEST_F(FilesTest, CopyOntoItselfDoesNothing) {
  MakeFolder("w");
  WriteFile(Path("w/a.zpd"), "keep me");
  ASSERT_EQ(::symlink(Native(Path("w")).constData(), Native(Path("alias")).constData()), 0);

  // The file is checked below to still hold its content after every one of these calls.
  EXPECT_EQ(CopyFileKeepTime(Path("w/a.zpd"), Path("w")), kCopySamePath);
  // Other spellings of the same file must not truncate it either.
  EXPECT_EQ(CopyFileKeepTime(Path("w/a.zpd"), Path("w/../w")), kCopySamePath);
  EXPECT_EQ(CopyFileKeepTime(Path("w/a.zpd"), Path("alias")), kCopySamePath);
  EXPECT_EQ(CopyFileKeepTime(Path("w/a.zpd"), Path("w//")), kCopySamePath);
  EXPECT_EQ(ReadFile(Path("w/a.zpd")), QByteArray("keep me"));
}

TEST_F(FilesTest, CopyNeverReplacesAReadOnlyTarget) {
  MakeFolder("backup");
  WriteFile(Path("a.zpd"), "new");
  WriteFile(Path("backup/a.zpd"), "old backup");
  SetMode(Path("backup/a.zpd"), 0444);
  // The read-only target is refused, and its content and mode stay as they were.
  EXPECT_EQ(CopyFileKeepTime(Path("a.zpd"), Path("backup")), kCopyTargetReadOnly);
  EXPECT_EQ(ReadFile(Path("backup/a.zpd")), QByteArray("old backup"));
  EXPECT_EQ(ModeOf(Path("backup/a.zpd")), mode_t(0444));
}

TEST_F(FilesTest, CopyFailures) {
  WriteFile(Path("a.zpd"), "data");
  WriteFile(Path("plain"), "a file, not a folder");
  MakeFolder("folder.zpd");
  MakeFolder("to");
  // A FIFO must be refused as a source; opening one for reading waits for a writer, which would
  // stall the test.
  ASSERT_EQ(::mkfifo(Native(Path("pipe.zpd")).constData(), 0644), 0);

  struct Case {
    const char* what;
    QString source;
    QString folder;
    int code;
  };
  const Case cases[] = {
      {"missing source", Path("none.zpd"), Path("to"), kCopyCannotOpenSource},
      {"folder as source", Path("folder.zpd"), Path("to"), kCopyCannotOpenSource},
      {"pipe as source", Path("pipe.zpd"), Path("to"), kCopyCannotOpenSource},
      {"missing target folder", Path("a.zpd"), Path("none"), kCopyCannotCreate},
      {"target folder is a file", Path("a.zpd"), Path("plain"), kCopyCannotCreate},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CopyFileKeepTime(c.source, c.folder), c.code) << c.what;
  }
  // None of the failures leaves a file, partial or empty, in the target folder.
  EXPECT_EQ(QDir(Path("to")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0);
  // The FIFO is still there after being offered as a source.
  EXPECT_TRUE(FileExists(Path("pipe.zpd")));
}

TEST_F(FilesTest, CopyOntoAFullDiskFailsAndLeavesTheDeviceAlone) {
  if (!QFileInfo::exists(Q("/dev/full"))) GTEST_SKIP() << "no /dev/full";
  WriteFile(Path("full"), "some data that cannot be written");
  // Copying a file named "full" into /dev targets /dev/full, whose writes fail as if the disk were
  // full. The check below shows the device was not replaced by a regular file.
  EXPECT_EQ(CopyFileKeepTime(Path("full"), Q("/dev")), kCopyDiskFull);
  struct stat st;
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(FilesTest, ReadErrorIsAFailureAndRemovesThePartialCopy) {
  // Reading a process's memory file from offset 0 fails with an input/output error: the
  // source opens as a plain file and then fails to read.
  if (!QFileInfo::exists(Q("/proc/self/mem"))) GTEST_SKIP() << "no /proc";
  MakeFolder("to");
  EXPECT_EQ(CopyFileKeepTime(Q("/proc/self/mem"), Path("to"), Q("mem.zpd")), kCopyReadFailed);
  EXPECT_FALSE(FileExists(Path("to/mem.zpd")));

  // A read-only old copy was never touched.
  WriteFile(Path("to/kept"), "kept");
  SetMode(Path("to/kept"), 0444);
  // The read-only result comes back even though this source cannot be read, so the target is
  // checked before any reading starts.
  EXPECT_EQ(CopyFileKeepTime(Q("/proc/self/mem"), Path("to"), Q("kept")), kCopyTargetReadOnly);
  EXPECT_EQ(ReadFile(Path("to/kept")), QByteArray("kept"));
}

// ---- CreateFolderPath ----

TEST_F(FilesTest, CreateFolderPathMakesEveryMissingFolder) {
  // Every missing level is made in one call. Doubled and trailing separators are accepted, a path
  // that already exists is left as it is, and an empty path does nothing.
  CreateFolderPath(Path("a/b/c"));
  EXPECT_TRUE(FolderExists(Path("a/b/c")));
  CreateFolderPath(Path("x//y/"));
  EXPECT_TRUE(FolderExists(Path("x/y")));
  CreateFolderPath(Path("a/b/c"));  // all there already
  EXPECT_TRUE(FolderExists(Path("a/b/c")));
  CreateFolderPath(QString());
}

TEST_F(FilesTest, CreateFolderPathLeavesExistingFoldersAlone) {
  MakeFolder("shared");
  // An existing folder with no write permission blocks "mine" from being made under it, but its
  // own mode must not be changed to allow it.
  SetMode(Path("shared"), 0555);
  MakeFolder("group");
  SetMode(Path("group"), 0750);
  CreateFolderPath(Path("shared/mine/deeper"));
  CreateFolderPath(Path("group/mine"));
  EXPECT_EQ(ModeOf(Path("shared")), mode_t(0555));
  EXPECT_EQ(ModeOf(Path("group")), mode_t(0750));
  EXPECT_TRUE(FolderExists(Path("group/mine")));
  SetMode(Path("shared"), 0755);  // so that the temporary folder can be removed
}

TEST_F(FilesTest, CreateFolderPathUnderAFileFailsQuietly) {
  WriteFile(Path("plain"), "x");
  // A file in the way stops creation without harm: no folder appears and the file keeps its
  // content.
  CreateFolderPath(Path("plain/sub"));
  EXPECT_FALSE(FolderExists(Path("plain/sub")));
  EXPECT_EQ(ReadFile(Path("plain")), QByteArray("x"));
}

// ---- DeleteFileClearingAttributes ----

TEST_F(FilesTest, DeleteHonoursReadOnlyUnlessForced) {
  WriteFile(Path("plain.zpd"), "x");
  WriteFile(Path("ro.zpd"), "x");
  SetMode(Path("ro.zpd"), 0444);

  // With 0 a read-only file is left in place; with 1 it is deleted, and a missing file with 1
  // records no glitch.
  DeleteFileClearingAttributes(Path("plain.zpd"), 0);
  EXPECT_FALSE(FileExists(Path("plain.zpd")));
  DeleteFileClearingAttributes(Path("ro.zpd"), 0);
  EXPECT_TRUE(FileExists(Path("ro.zpd")));
  DeleteFileClearingAttributes(Path("ro.zpd"), 1);
  EXPECT_FALSE(FileExists(Path("ro.zpd")));
  DeleteFileClearingAttributes(Path("none.zpd"), 1);  // nothing to do
  EXPECT_EQ(g_glitchCount, 0);
}

TEST_F(FilesTest, DeleteRefusesFoldersAndSpecialFiles) {
  MakeFolder("sub");
  // A folder is refused and records exactly one glitch, whose code and number are pinned below.
  DeleteFileClearingAttributes(Path("sub"), 1);
  EXPECT_TRUE(FolderExists(Path("sub")));
  EXPECT_EQ(g_glitchCount, 1);
  EXPECT_EQ(g_firstGlitchCode, 20436);
  EXPECT_EQ(g_firstGlitchNumber, 1);

  ASSERT_EQ(::mkfifo(Native(Path("pipe")).constData(), 0644), 0);
  // A FIFO is refused as well, and stays in place.
  DeleteFileClearingAttributes(Path("pipe"), 1);
  EXPECT_TRUE(QFileInfo(Path("pipe")).exists());
}

// ---- CopyAllFiles ----

TEST_F(FilesTest, CopyAllFilesCopiesFilesOnly) {
  MakeFolder("from/sub");
  MakeFolder("to");
  WriteFile(Path("from/a.zpd"), "a");
  WriteFile(Path("from/b.zsy"), "b");
  WriteFile(Path("from/.hidden"), "h");
  WriteFile(Path("from/sub/c.zpd"), "c");
  WriteFile(Path("to/a.zpd"), "old");

  // The count of 3 includes the dot-file. Subfolders are neither copied nor counted, the existing
  // writable target is replaced, and with 0 the sources stay.
  EXPECT_EQ(CopyAllFiles(Path("from"), Path("to/"), 0), 3);
  EXPECT_EQ(ReadFile(Path("to/a.zpd")), QByteArray("a"));
  EXPECT_EQ(ReadFile(Path("to/b.zsy")), QByteArray("b"));
  EXPECT_EQ(ReadFile(Path("to/.hidden")), QByteArray("h"));
  EXPECT_FALSE(QFileInfo::exists(Path("to/sub")));
  EXPECT_TRUE(FileExists(Path("from/a.zpd")));
}

TEST_F(FilesTest, CopyAllFilesMovesAndSkipsReadOnlyTargets) {
  MakeFolder("from");
  MakeFolder("to");
  WriteFile(Path("from/a.zpd"), "a");
  WriteFile(Path("from/b.zpd"), "b");
  WriteFile(Path("to/b.zpd"), "protected");
  SetMode(Path("to/b.zpd"), 0444);

  // With 1 each copied file is removed from the source. The read-only target is skipped, so its
  // source stays, and only one file is counted.
  EXPECT_EQ(CopyAllFiles(Path("from"), Path("to"), 1), 1);
  EXPECT_FALSE(FileExists(Path("from/a.zpd")));  // moved
  EXPECT_EQ(ReadFile(Path("to/a.zpd")), QByteArray("a"));
  EXPECT_TRUE(FileExists(Path("from/b.zpd")));  // not copied, so kept
  EXPECT_EQ(ReadFile(Path("to/b.zpd")), QByteArray("protected"));
}

TEST_F(FilesTest, CopyAllFilesNothingToDo) {
  MakeFolder("empty");
  MakeFolder("to");
  MakeFolder("only/sub");
  WriteFile(Path("to/x.zpd"), "x");
  // An empty folder, a folder with only subfolders, a missing source and a missing target all give
  // a count of 0.
  EXPECT_EQ(CopyAllFiles(Path("empty"), Path("to"), 0), 0);
  EXPECT_EQ(CopyAllFiles(Path("only"), Path("to"), 0), 0);
  EXPECT_EQ(CopyAllFiles(Path("none"), Path("to"), 0), 0);
  EXPECT_EQ(CopyAllFiles(Path("to"), Path("none"), 0), 0);
  // The same folder, however spelt, is refused with its files intact.
  EXPECT_EQ(CopyAllFiles(Path("to"), Path("to/"), 1), 0);
  EXPECT_EQ(CopyAllFiles(Path("to"), Path("empty/../to"), 1), 0);
  EXPECT_EQ(ReadFile(Path("to/x.zpd")), QByteArray("x"));
}

// ---- CDirectoryScan ----

TEST_F(FilesTest, DirectoryScanListsFilesOrFolders) {
  MakeFolder("sub.zpd");
  MakeFolder("other");
  WriteFile(Path("a.zpd"), "a");
  WriteFile(Path("B.ZPD"), "b");
  WriteFile(Path("c.txt"), "c");

  // Drains one scan and checks that it ends in state -1.
  auto list = [&](const QString& pattern, int mode) {
    CDirectoryScan scan;
    scan.Start(pattern, mode);
    QSet<QString> names;
    QString name;
    while (scan.Next(name)) names.insert(name);
    EXPECT_EQ(scan.GetState(), -1);
    EXPECT_FALSE(scan.Next(name));  // finished stays finished
    return names;
  };
  // Mode 0 lists files only and mode 1 folders only, with the pattern matched without case; "*.*"
  // also takes "other", which has no dot.
  EXPECT_EQ(list(Path("*.zpd"), 0), (QSet<QString>{Q("a.zpd"), Q("B.ZPD")}));
  EXPECT_EQ(list(Path("*"), 0), (QSet<QString>{Q("a.zpd"), Q("B.ZPD"), Q("c.txt")}));
  EXPECT_EQ(list(Path("*.*"), 1), (QSet<QString>{Q("sub.zpd"), Q("other")}));
  EXPECT_EQ(list(Path("*.zpd"), 1), (QSet<QString>{Q("sub.zpd")}));
  EXPECT_EQ(list(Path("*.none"), 0), QSet<QString>());
  // A missing folder gives an empty list and still ends in the finished state.
  EXPECT_EQ(list(Path("missing/*"), 0), QSet<QString>());
}

TEST(DirectoryScan, NotStartedGivesNothing) {
  CDirectoryScan scan;
  QString name = Q("unchanged");
  // Before Start the state is -2, and Next returns false without touching its argument.
  EXPECT_EQ(scan.GetState(), -2);
  EXPECT_FALSE(scan.Next(name));
  EXPECT_EQ(name, Q("unchanged"));
}

}  // namespace
