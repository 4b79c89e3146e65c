// What a safe save needs of the file system: temporaries of our own, locked while their
// writer lives and removed once it is gone; symbolic links followed to the file they name;
// names whose bytes are not text; syncing.
#include "support/safesave.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/filemodes.h"
#include "common/ownnames.h"
#include "folder_fixture.h"
#include "support/lookups.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>
#include <iterator>
#include <memory>

namespace {

using zeph::testing::CFaultForTest;

QString Q(const char* text) { return QString::fromUtf8(text); }

class SafeSaveTest : public FolderTest {
 protected:
  // Whether another writer could take the file's lock now.
  static bool Lockable(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
  }
};

TEST_F(SafeSaveTest, ATemporaryHasAShortNameOfOurOwnAndIsLockedWhileItLives) {
  QString path;
  {
    COwnTemporary temporary;
    ASSERT_TRUE(temporary.Create(m_folder.path()));
    path = temporary.Path();
    const QString name = path.mid(m_folder.path().size() + 1);
    EXPECT_TRUE(name.startsWith(QString::fromUtf16(kOwnTemporaryPrefix))) << name.toStdString();
    EXPECT_LE(name.size(), 24);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(Lockable(path));
    // A sweep leaves a live writer's file alone.
    EXPECT_EQ(RemoveStaleTemporaries(m_folder.path()), 0);
    EXPECT_TRUE(QFile::exists(path));
  }
  // Its writer has let go: the file stays until a sweep takes it.
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_TRUE(Lockable(path));
  EXPECT_EQ(RemoveStaleTemporaries(m_folder.path()), 1);
  EXPECT_TRUE(Entries().isEmpty());

  COwnTemporary removed;
  ASSERT_TRUE(removed.Create(m_folder.path()));
  removed.Remove();
  EXPECT_TRUE(Entries().isEmpty());
}

TEST_F(SafeSaveTest, ALinkedTemporaryLocksTheFileItNamesAndRemovesOnlyItsName) {
  Put(Path(Q("plan.zpd")), "drawing");
  COwnTemporary link;
  ASSERT_TRUE(link.Link(Path(Q("plan.zpd")), m_folder.path()));
  EXPECT_EQ(Bytes(link.Path()), QByteArray("drawing"));
  EXPECT_FALSE(Lockable(link.Path()));
  EXPECT_EQ(RemoveStaleTemporaries(m_folder.path()), 0);
  // Another file now has the drawing's name: the temporary still names the old one.
  ASSERT_TRUE(QFile::remove(Path(Q("plan.zpd"))));
  Put(Path(Q("plan.zpd")), "new drawing");
  EXPECT_EQ(Bytes(link.Path()), QByteArray("drawing"));
  link.Remove();
  EXPECT_EQ(Entries(), QStringList{Q("plan.zpd")});
  EXPECT_EQ(Bytes(Path(Q("plan.zpd"))), QByteArray("new drawing"));
}

TEST_F(SafeSaveTest, ASweepRemovesOnlyTheTemporariesOfWritersThatAreGone) {
  const QString prefix = QString::fromUtf16(kOwnTemporaryPrefix);
  for (int i = 0; i < 1000; ++i) Put(Path(GoneWriterName(i)), "partial");
  COwnTemporary live;
  ASSERT_TRUE(live.Create(m_folder.path()));
  // What is not a temporary of ours stays: other names, a folder, a link, a plain file.
  Put(Path(Q("plan.zpd")), "drawing");
  Put(Path(Q("plan.zpd.~3")), "an older program's");
  ASSERT_TRUE(QDir().mkdir(Path(prefix + Q("2.folder"))));
  ASSERT_TRUE(QFile::link(Path(Q("plan.zpd")), Path(prefix + Q("3.link"))));

  EXPECT_EQ(RemoveStaleTemporaries(m_folder.path()), 1000);
  QStringList expected{live.Path().mid(m_folder.path().size() + 1), prefix + Q("2.folder"),
                       prefix + Q("3.link"), Q("plan.zpd"), Q("plan.zpd.~3")};
  expected.sort();
  EXPECT_EQ(Entries(), expected);
  EXPECT_EQ(Bytes(Path(Q("plan.zpd"))), QByteArray("drawing"));
  EXPECT_EQ(RemoveStaleTemporaries(Path(Q("missing"))), 0);
}

// Only the whole form of our names is ours: a user's file that begins like one is never
// removed, beside a drawing or beside a printed file.
TEST_F(SafeSaveTest, ASweepAndAPrintedFileRemoveOnlyNamesOfTheWholeFormOfOurs) {
  const auto putNames = [this] {
    for (const char* name : kNamesNotOurs) Put(Path(name), QByteArray("mine: ") + name);
    for (const char* name : kNamesOfGoneWriters) Put(Path(name), "partial");
  };
  QStringList notOurs;
  for (const char* name : kNamesNotOurs) notOurs << Q(name);
  notOurs.sort();
  const auto expectOnlyNotOurs = [&](QStringList expected) {
    expected += notOurs;
    expected.sort();
    EXPECT_EQ(Entries(), expected);
    for (const char* name : kNamesNotOurs) {
      EXPECT_EQ(Bytes(Path(name)), QByteArray("mine: ") + name) << name;
    }
  };

  putNames();
  EXPECT_EQ(RemoveStaleTemporaries(m_folder.path()), int(std::size(kNamesOfGoneWriters)));
  expectOnlyNotOurs({});

  putNames();
  Put(Path(Q("plan.pdf")), "old print");
  std::unique_ptr<zeph::CFileOutput> out = OpenSafeFileOutput(Path(Q("plan.pdf")));
  ASSERT_NE(out, nullptr);
  ASSERT_TRUE(out->Write("new print", 9));
  ASSERT_TRUE(out->Commit());
  out.reset();
  expectOnlyNotOurs({Q("plan.pdf")});
  EXPECT_EQ(Bytes(Path(Q("plan.pdf"))), QByteArray("new print"));
}

// A temporary is claimed with two look-ups (the locked descriptor and the name); when either
// fails, the name just made is removed before another is tried.
TEST_F(SafeSaveTest, ANameThatCannotBeClaimedIsNotLeftBehind) {
  Put(Path(Q("plan.zpd")), "drawing");
  for (bool link : {false, true}) {
    for (int k : {1, 2}) {
      for (int error : {EIO, EACCES, ENOMEM}) {
        SCOPED_TRACE(testing::Message()
                     << "link " << link << " look-up " << k << " errno " << error);
        COwnTemporary temporary;
        {
          CFaultForTest fault(SetLookUpFaultForTest, k, error);
          ASSERT_TRUE(link ? temporary.Link(Path(Q("plan.zpd")), m_folder.path())
                           : temporary.Create(m_folder.path()));
        }
        QStringList expected{temporary.Path().mid(m_folder.path().size() + 1), Q("plan.zpd")};
        expected.sort();
        EXPECT_EQ(Entries(), expected);
        EXPECT_FALSE(Lockable(temporary.Path()));
        temporary.Remove();
        EXPECT_EQ(Entries(), QStringList{Q("plan.zpd")});
      }
    }
  }
}

// A finished file whose old name cannot be looked at is not put in its place: the old file's
// permissions, which the new one takes, are not known.
TEST_F(SafeSaveTest, APrintedFileIsNotPutOverANameThatCannotBeLookedAt) {
  Put(Path(Q("private.pdf")), "old print");
  ASSERT_EQ(::chmod(QFile::encodeName(Path(Q("private.pdf"))).constData(), 0600), 0);
  std::unique_ptr<zeph::CFileOutput> out = OpenSafeFileOutput(Path(Q("private.pdf")));
  ASSERT_NE(out, nullptr);
  ASSERT_TRUE(out->Write("new print", 9));
  {
    CFaultForTest fault(SetLookUpFaultForTest, 1, EIO);
    EXPECT_FALSE(out->Commit());
  }
  out.reset();
  EXPECT_EQ(Entries(), QStringList{Q("private.pdf")});
  EXPECT_EQ(Bytes(Path(Q("private.pdf"))), QByteArray("old print"));
  struct stat info;
  ASSERT_EQ(::stat(QFile::encodeName(Path(Q("private.pdf"))).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The lock of a folder is taken in turn: a second writer waits a bounded time and then goes
// on unlocked; a holder that dies lets the next one in at once; a missing folder is locked
// through the nearest one that exists.
TEST_F(SafeSaveTest, AFolderLockIsTakenInTurnAndDroppedWithItsProcess) {
  const QString file = m_folder.path() + Q("/Zeph.lmf");
  {
    const CFolderLock first(file);
    ASSERT_TRUE(first.IsHeld());
    const CFolderLock second(file, 50);
    EXPECT_FALSE(second.IsHeld());
    const CFolderLock below(m_folder.path() + Q("/missing/deeper/Zeph.lmf"), 50);
    EXPECT_FALSE(below.IsHeld());
  }
  EXPECT_TRUE(CFolderLock(file, 0).IsHeld());

  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    const CFolderLock lock(file);
    const char byte = lock.IsHeld() ? 1 : 0;
    (void)!::write(ready[1], &byte, 1);
    for (;;) ::pause();
  }
  ASSERT_GT(holder, 0);
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  EXPECT_EQ(held, 1);
  EXPECT_FALSE(CFolderLock(file, 50).IsHeld());
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_TRUE(CFolderLock(file, 0).IsHeld());
}

TEST_F(SafeSaveTest, LinksAreFollowedToTheFileTheyName) {
  ASSERT_TRUE(QDir().mkpath(Path(Q("real/deeper"))));
  Put(Path(Q("real/plan.zpd")), "drawing");
  ASSERT_TRUE(QFile::link(Path(Q("real/plan.zpd")), Path(Q("absolute.zpd"))));
  ASSERT_EQ(::symlink("real/plan.zpd", QFile::encodeName(Path(Q("relative.zpd"))).constData()), 0);
  ASSERT_EQ(::symlink("../plan.zpd", QFile::encodeName(Path(Q("real/deeper/up.zpd"))).constData()),
            0);
  ASSERT_EQ(::symlink("real/deeper/up.zpd", QFile::encodeName(Path(Q("chain.zpd"))).constData()),
            0);
  ASSERT_EQ(::symlink("real/new.zpd", QFile::encodeName(Path(Q("dangling.zpd"))).constData()), 0);
  ASSERT_EQ(::symlink("loop.zpd", QFile::encodeName(Path(Q("loop.zpd"))).constData()), 0);

  struct Case {
    const char* path;
    QString target;
  };
  const Case cases[] = {
      {"real/plan.zpd", Path(Q("real/plan.zpd"))},
      {"absolute.zpd", Path(Q("real/plan.zpd"))},
      {"relative.zpd", Path(Q("real/plan.zpd"))},
      {"chain.zpd", Path(Q("real/deeper/../plan.zpd"))},
      {"dangling.zpd", Path(Q("real/new.zpd"))},
      {"missing.zpd", Path(Q("missing.zpd"))},
      {"loop.zpd", Path(Q("loop.zpd"))},
  };
  for (const Case& c : cases) {
    int error = -1;
    EXPECT_EQ(ResolveFileLinks(Path(Q(c.path)), &error), c.target) << c.path;
    EXPECT_EQ(error, 0) << c.path;
  }
  // A name on the way that cannot be looked at may be a link: the caller is told.
  for (int k : {1, 2}) {
    CFaultForTest fault(SetLookUpFaultForTest, k, EIO);
    int error = 0;
    ResolveFileLinks(Path(Q("chain.zpd")), &error);
    EXPECT_EQ(error, EIO) << k;
  }
}

TEST_F(SafeSaveTest, NamesWhoseBytesAreNotTextAreFound) {
  const QByteArray folder = QFile::encodeName(m_folder.path());
  // "pl\xffan.zpd" and a folder "d\xfe" holding "a.zpd", made by their bytes (and removed so
  // too: no path the program can spell reaches them).
  ASSERT_EQ(::close(::creat((folder + "/pl\xff"
                                      "an.zpd")
                                .constData(),
                            0644)),
            0);
  ASSERT_EQ(::mkdir((folder + "/d\xfe").constData(), 0755), 0);
  ASSERT_EQ(::close(::creat((folder + "/d\xfe/a.zpd").constData(), 0644)), 0);
  struct RemoveByBytes {
    QByteArray folder;
    ~RemoveByBytes() {
      ::unlink((folder + "/pl\xff"
                         "an.zpd")
                   .constData());
      ::unlink((folder + "/d\xfe/a.zpd").constData());
      ::rmdir((folder + "/d\xfe").constData());
    }
  } removeByBytes{folder};
  // A name that really holds U+FFFD.
  Put(Path(QString::fromUtf16(u"real\uFFFD.zpd")), "drawing");

  const QString unreadable = QFile::decodeName(folder +
                                               "/pl\xff"
                                               "an.zpd");
  ASSERT_TRUE(unreadable.contains(QChar(0xFFFD)));
  EXPECT_FALSE(QFile::exists(unreadable));
  EXPECT_TRUE(HasNameThatIsNotText(unreadable));
  EXPECT_TRUE(HasNameThatIsNotText(QFile::decodeName(folder + "/d\xfe/a.zpd")));
  EXPECT_TRUE(HasNameThatIsNotText(QFile::decodeName(folder + "/d\xfe/new.zpd")));
  EXPECT_FALSE(HasNameThatIsNotText(Path(QString::fromUtf16(u"real\uFFFD.zpd"))));
  EXPECT_FALSE(HasNameThatIsNotText(Path(QString::fromUtf16(u"new\uFFFD.zpd"))));
  EXPECT_FALSE(HasNameThatIsNotText(Path(Q("plain.zpd"))));
}

TEST_F(SafeSaveTest, FilesAndFoldersAreSynced) {
  Put(Path(Q("plan.zpd")), "drawing");
  EXPECT_TRUE(SyncToDisk(Path(Q("plan.zpd")), false));
  EXPECT_TRUE(SyncToDisk(m_folder.path(), true));
  EXPECT_FALSE(SyncToDisk(Path(Q("missing.zpd")), false));
  EXPECT_FALSE(SyncToDisk(Path(Q("plan.zpd")), true));
}

}  // namespace
