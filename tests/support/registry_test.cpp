/*
 * Tests a registry kept in text store files: string, number and expandable values under
 * backslash-separated keys, with one store for the current user and one for all users. The
 * RegistryTest fixture points both store locations at a temporary folder before each test and puts
 * the environment back after it, and its helpers write a store as another program would, age its
 * file time, read one value back or make a file read-only. Most tests change keys through the
 * registry calls and then compare the store's bytes. Change detection is checked by counting
 * parses, and concurrent changes by forked processes. The last three tests, which use no fixture,
 * check privilege levels, the mapping of exception types, and how math faults are recorded in
 * global glitch state.
 */
#include "support/registry.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <ios>
#include <limits>
#include <new>
#include <stdexcept>
#include <system_error>

#include "processes.h"
#include "support/log.h"
#include "common/statereset.h"

namespace {

// Points the user's config folder and the all-users data folder at a temporary folder, so
// that neither store is the real one.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_root.isValid());
    // The previous values are kept so that TearDown can put them back once each test has finished.
    m_savedConfig = qgetenv("XDG_CONFIG_HOME");
    m_savedDataDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_CONFIG_HOME", m_root.filePath(QStringLiteral("config")).toUtf8());
    // The temporary machine folder comes first in the list, and the all-users store is expected
    // under that first folder, not under /usr/share.
    qputenv("XDG_DATA_DIRS", (m_root.filePath(QStringLiteral("machine")) + ":/usr/share").toUtf8());
    // Runs after the variables are set, so that no state from an earlier test carries into this
    // one.
    ResetThroughSupport();
  }
  void TearDown() override {
    qputenv("XDG_CONFIG_HOME", m_savedConfig);
    qputenv("XDG_DATA_DIRS", m_savedDataDirs);
    ResetThroughSupport();
    // -1 returns the settle time to its normal value after tests that set it to 0 or 3600.
    SetRegistryStoreSettleTimeForTest(-1);
  }

  // Only the path is answered here. The tests that check for absence show that asking for it does
  // not create the file.
  QString UserStore() const { return GetRegistryStorePath(RegistryRoot::kCurrentUser); }
  QString MachineStore() const { return GetRegistryStorePath(RegistryRoot::kLocalMachine); }

  // A fatal assertion here ends only this helper, not the test. Parent folders are created first,
  // because a fresh temporary root holds no store folders.
  static void WriteFile(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  // A missing or unreadable file gives an empty array, so comparisons against the expected bytes
  // still run.
  static QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Writes the user's store as another program would: replaced whole (written beside it and
  // renamed over it) or written into, and last written age seconds ago.
  void PutUserStore(const QByteArray& bytes, bool replace, std::int64_t age) {
    // Replacing gives the store a new file that is renamed over the old one. Writing into it keeps
    // the same file. The store must notice both.
    if (replace) {
      WriteFile(UserStore() + QStringLiteral(".new"), bytes);
      ASSERT_EQ(std::rename(QFile::encodeName(UserStore() + QStringLiteral(".new")).constData(),
                            QFile::encodeName(UserStore()).constData()),
                0);
    } else {
      WriteFile(UserStore(), bytes);
    }
    // The file time is set after the write, because writing would reset it to now. Both the access
    // time and the modification time become now minus age, with no fraction of a second.
    const struct timespec when = {std::time(nullptr) - age, 0};
    const struct timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(UserStore()).constData(), times, 0), 0);
  }
  // The maker's "Name" in the user's store, as a reader sees it; empty when unreadable.
  static QString ReadMakerName() {
    RegistryKey key;
    QString text;
    // Reading goes through the same calls a program would use. If the key does not open, text
    // stays empty.
    if (OpenRegistryPathForRead(RegistryKey::CurrentUser(), MakerPath(), key, false) == 1) {
      ReadRegistryString(key, QStringLiteral("Name"), text, false);
    }
    return text;
  }
  // Clears every write bit, so each change the registry attempts is refused.
  static void MakeReadOnly(const QString& path) {
    ASSERT_TRUE(QFile::setPermissions(
        path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
  }

  // Built once and shared by every test as the maker key path.
  static const QStringList& MakerPath() {
    static const QStringList path{QStringLiteral("SOFTWARE"), QStringLiteral("Corvelle Software")};
    return path;
  }

  // Removed with all its stores when the fixture is destroyed.
  QTemporaryDir m_root;
  QByteArray m_savedConfig;
  QByteArray m_savedDataDirs;
};

TEST_F(RegistryTest, StoresLiveInTheMakerFolderOfTheConfigAndAllUsersFolders) {
  EXPECT_EQ(UserStore(), m_root.filePath(QStringLiteral("config/Corvelle Software/Registry.ini")));
  EXPECT_EQ(MachineStore(),
            m_root.filePath(QStringLiteral("machine/Corvelle Software/Registry.ini")));
  // The classes root has no store of its own and shares the machine store.
  EXPECT_EQ(GetRegistryStorePath(RegistryRoot::kClassesRoot), MachineStore());
}

TEST_F(RegistryTest, OpenWithCreateMakesEveryMissingLevel) {
  RegistryKey key;
  const QStringList path{QStringLiteral("SOFTWARE"), QStringLiteral("Corvelle Software"),
                         QStringLiteral("Zephorin3")};
  // With create set, each missing level is made in turn. A return of 2 marks a key that was opened
  // writable.
  EXPECT_EQ(OpenRegistryPath(RegistryKey::CurrentUser(), path, key, true, false), 2);
  EXPECT_TRUE(key.IsOpen());
  EXPECT_TRUE(key.IsWritable());
  EXPECT_EQ(key.path(), path);

  // Each level exists on its own, so deleting the deepest one leaves its parents.
  ASSERT_EQ(DeleteRegistryKey(RegistryKey::CurrentUser(),
                              QStringLiteral("SOFTWARE\\Corvelle Software\\Zephorin3")),
            1);
  // Only the deepest level was deleted, so the parent still opens. Opening it for reading gives 1
  // and a key that cannot be written.
  RegistryKey parent;
  EXPECT_EQ(OpenRegistryPathForRead(RegistryKey::CurrentUser(), MakerPath(), parent, false), 1);
  EXPECT_FALSE(parent.IsWritable());
}

TEST_F(RegistryTest, OpenWithoutCreateOnAMissingPathFailsAndWritesNothing) {
  // The key starts out open, so the test can check that a failed open leaves it closed.
  RegistryKey key = RegistryKey::CurrentUser();
  EXPECT_EQ(OpenRegistryPath(RegistryKey::CurrentUser(), MakerPath(), key, false, false), 0);
  EXPECT_FALSE(key.IsOpen());
  // Opening for reading with true passed also fails on a missing path, and no store file appears.
  EXPECT_EQ(OpenRegistryPathForRead(RegistryKey::CurrentUser(), MakerPath(), key, true), 0);
  EXPECT_FALSE(QFileInfo::exists(UserStore()));

  // A default-constructed key is closed. Opening below it fails even with create set, and still no
  // file is made.
  RegistryKey closed;
  EXPECT_EQ(OpenRegistryPath(closed, MakerPath(), key, true, false), 0);
  EXPECT_FALSE(QFileInfo::exists(UserStore()));
}

TEST_F(RegistryTest, AReadOnlyStoreOpensForReadingOnlyAndRefusesChanges) {
  WriteFile(MachineStore(), "[SOFTWARE\\Corvelle Software\\Zephorin3]\nRMCC=sz:3.36\n");
  MakeReadOnly(MachineStore());
  const QByteArray before = ReadFile(MachineStore());

  RegistryKey key;
  const QStringList path = MakerPath() + QStringList{QStringLiteral("Zephorin3")};
  // Create is asked for, yet the answer is 1 rather than 2: the store file cannot be written, so
  // the key opens for reading only.
  ASSERT_EQ(OpenRegistryPath(RegistryKey::LocalMachine(), path, key, true, false), 1);
  EXPECT_TRUE(key.IsOpen());
  EXPECT_FALSE(key.IsWritable());
  QString text;
  EXPECT_EQ(ReadRegistryString(key, QStringLiteral("RMCC"), text, false), 1);
  EXPECT_EQ(text, QStringLiteral("3.36"));

  EXPECT_EQ(WriteRegistryString(key, QStringLiteral("Installer"), QStringLiteral("RMCC")), 0);
  EXPECT_EQ(DeleteRegistryValue(key, QStringLiteral("RMCC")), 0);
  EXPECT_EQ(DeleteRegistryKey(RegistryKey::LocalMachine(), path.join(u'\\')), 0);
  RegistryKey child;
  EXPECT_EQ(OpenRegistryPath(key, {QStringLiteral("New")}, child, true, false), 0);
  EXPECT_EQ(ReadFile(MachineStore()), before);
}

TEST_F(RegistryTest, StringValuesRoundTripWhateverTheyHold) {
  RegistryKey key;
  ASSERT_EQ(OpenRegistryPath(RegistryKey::CurrentUser(), MakerPath(), key, true, false), 2);
  struct Case {
    QString name;
    QString text;
  };
  // Each name or text holds something the store's format gives a meaning to: =, :, brackets,
  // comment marks, backslashes, line breaks, spaces at the ends, an empty name (the key's default
  // value), an empty text and non-ASCII characters.
  const Case cases[] = {
      {QStringLiteral("Name"), QStringLiteral("Ann Smith")},
      {QStringLiteral("a=b"), QStringLiteral("x=y:z")},
      {QStringLiteral("[Section]"), QStringLiteral("[not a section]")},
      {QStringLiteral(";comment"), QStringLiteral("#also data")},
      {QStringLiteral("Path"), QStringLiteral("C:\\Temp\\n\\")},
      {QStringLiteral("Lines"), QStringLiteral("one\r\ntwo\nthree")},
      {QStringLiteral(" spaced "), QStringLiteral("  both ends  ")},
      {QString(), QStringLiteral("the default value")},
      {QStringLiteral("Empty"), QString()},
      {QStringLiteral("Accents"), QStringLiteral("Zo\u00eb \u00c5sa \u4e2d")},
  };
  for (const Case& c : cases)
    ASSERT_EQ(WriteRegistryString(key, c.name, c.text), 1) << c.name.toStdString();
  for (const Case& c : cases) {
    // The text is set beforehand so that an empty value must really overwrite it.
    QString text = QStringLiteral("unchanged");
    EXPECT_EQ(ReadRegistryString(key, c.name, text, false), 1) << c.name.toStdString();
    EXPECT_EQ(text, c.text) << c.name.toStdString();
  }

  // Names are compared without case; writing again replaces the value.
  ASSERT_EQ(WriteRegistryString(key, QStringLiteral("NAME"), QStringLiteral("Bob")), 1);
  QString text;
  ASSERT_EQ(ReadRegistryString(key, QStringLiteral("name"), text, false), 1);
  EXPECT_EQ(text, QStringLiteral("Bob"));
  QString name;
  // Index 0 gives the first value written, under its first spelling "Name", even though it was
  // rewritten as "NAME".
  ASSERT_EQ(EnumRegistryValue(key, 0, name, text), 1);
  EXPECT_EQ(name, QStringLiteral("Name"));
  EXPECT_EQ(text, QStringLiteral("Bob"));
  // The ten cases have ten different names, and the rewrite replaced a value instead of adding
  // one, so indexes 0 to 9 exist and index 10 answers 0.
  EXPECT_EQ(EnumRegistryValue(key, static_cast<int>(std::size(cases)), name, text), 0);

  // A text is kept up to its first null character, as a reader would see it.
  ASSERT_EQ(WriteRegistryString(key, QStringLiteral("Cut"), QStringLiteral("ab") + QChar(0) + u'c'),
            1);
  ASSERT_EQ(ReadRegistryString(key, QStringLiteral("Cut"), text, false), 1);
  EXPECT_EQ(text, QStringLiteral("ab"));
}

// The store is parsed once; what another running program writes, by replacing the file or
// by writing into it, is still seen at the next access.
TEST_F(RegistryTest, AStoreIsParsedOnceUntilAnotherProgramChangesIt) {
  // Each store holds a single Name value under the maker key.
  const auto writeStore = [&](const QByteArray& value, bool replace, std::int64_t age) {
    PutUserStore("[SOFTWARE\\Corvelle Software]\nName=sz:" + value + "\n", replace, age);
  };
  const auto read = [] { return ReadMakerName(); };

  // Stores this test writes count as settled at once.
  SetRegistryStoreSettleTimeForTest(0);
  // An age of 60 seconds makes the store look old and settled.
  writeStore("one", false, 60);
  // The count so far is taken as a baseline, since only the difference matters.
  const int parses = GetRegistryStoreParseCountForTest();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(read(), QStringLiteral("one"));
  // Five reads of an unchanged store cost a single parse.
  EXPECT_EQ(GetRegistryStoreParseCountForTest(), parses + 1);

  // Replaced whole, written into with the same size at another time, or grown.
  writeStore("two", true, 60);
  EXPECT_EQ(read(), QStringLiteral("two"));
  // "six" has the same size as "two", and only the file time (50 instead of 60) tells them apart.
  // "seven" then keeps time 50 but grows. With the replacement before them, that is three changes,
  // so the count stands at parses + 4.
  writeStore("six", false, 50);
  EXPECT_EQ(read(), QStringLiteral("six"));
  writeStore("seven", false, 50);
  EXPECT_EQ(read(), QStringLiteral("seven"));
  EXPECT_EQ(GetRegistryStoreParseCountForTest(), parses + 4);
  // Nothing changed, so this read costs no parse.
  EXPECT_EQ(read(), QStringLiteral("seven"));
  EXPECT_EQ(GetRegistryStoreParseCountForTest(), parses + 4);

  // A store written a moment ago may be written again within the same file time: it is
  // parsed at every access until its time has settled.
  SetRegistryStoreSettleTimeForTest(-1);
  writeStore("ten", false, 0);
  EXPECT_EQ(read(), QStringLiteral("ten"));
  // "ten" and "one" have the same size and the same second as their time. Only because the store
  // is not yet settled is the second write seen.
  writeStore("one", false, 0);
  EXPECT_EQ(read(), QStringLiteral("one"));

  // And this program's own writes.
  RegistryKey key;
  // The store already exists and can be written, so opening without create gives 2.
  ASSERT_EQ(OpenRegistryPath(RegistryKey::CurrentUser(), MakerPath(), key, false, false), 2);
  ASSERT_EQ(WriteRegistryString(key, QStringLiteral("Name"), QStringLiteral("written")), 1);
  EXPECT_EQ(read(), QStringLiteral("written"));
}

// A store that is no text (12 MB of random bytes) is read once, like a good one, until
// another program replaces it; one written a moment ago is read at every access.
TEST_F(RegistryTest, AStoreThatIsNoTextIsReadOnceUntilItChanges) {
  const auto put = [&](const QByteArray& bytes, std::int64_t age) {
    PutUserStore(bytes, true, age);
  };
  const auto read = [] { return ReadMakerName(); };
  // 12 << 20 bytes, 12,582,912 in all.
  QByteArray junk(12 << 20, '\0');
  std::uint32_t seed = 7;
  for (char& c : junk) {
    // A fixed seed gives the same bytes on every run, each taken from the top byte of the state.
    seed = seed * 1664525u + 1013904223u;
    c = char(seed >> 24);
  }

  SetRegistryStoreSettleTimeForTest(0);
  put(junk, 60);
  int parses = GetRegistryStoreParseCountForTest();
  // The junk answers no value, yet it is parsed only once, just as a good store would be.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(read(), QString());
  EXPECT_EQ(GetRegistryStoreParseCountForTest(), parses + 1);
  RegistryKey key;
  EXPECT_EQ(OpenRegistryPath(RegistryKey::CurrentUser(), MakerPath(), key, true, false), 0);
  EXPECT_EQ(ReadFile(UserStore()), junk);  // never rewritten

  // Another program's store takes its place, and junk again after it.
  put("[SOFTWARE\\Corvelle Software]\nName=sz:good\n", 60);
  EXPECT_EQ(read(), QStringLiteral("good"));
  EXPECT_EQ(read(), QStringLiteral("good"));
  put(junk, 50);
  EXPECT_EQ(read(), QString());
  EXPECT_EQ(read(), QString());
  EXPECT_EQ(GetRegistryStoreParseCountForTest(), parses + 3);

  // Not yet settled, it may yet be written again within the same file time (an hour here, as
  // reading 12 MB may take longer than the two seconds a store needs).
  SetRegistryStoreSettleTimeForTest(3600);
  put(junk, 0);
  parses = GetRegistryStoreParseCountForTest();
  EXPECT_EQ(read(), QString());
  EXPECT_EQ(read(), QString());
  EXPECT_EQ(GetRegistryStoreParseCountForTest(), parses + 2);
}

// Three processes change the one store at once: each key made and each value written is
// there at the end, none lost to another's older copy.
TEST_F(RegistryTest, ChangesFromSeveralProcessesAreAllKept) {
  constexpr int kProcesses = 3;
  constexpr int kWrites = 80;
  RegistryKey key;
  // The maker key is made before forking, so every child starts from the same existing key.
  ASSERT_EQ(OpenRegistryPath(RegistryKey::CurrentUser(), MakerPath(), key, true, false), 2);
  // Each child returns its count of refused calls as its exit code. At most 81 fits in 0 to 255,
  // and a crashed child shows up as -1.
  const std::vector<int> failed = RunInProcesses(kProcesses, [&](int process) {
    int refused = 0;
    RegistryKey own;
    // Each child makes its own sub key, so lost keys can be told apart from lost values.
    if (OpenRegistryPath(key, {QStringLiteral("Process%1").arg(process)}, own, true, false) != 2) {
      ++refused;
    }
    for (int n = 0; n < kWrites; ++n) {
      const QString name = QStringLiteral("P%1N%2").arg(process).arg(n);
      if (WriteRegistryString(key, name, QString::number(n)) != 1) ++refused;
    }
    return refused;
  });
  EXPECT_EQ(failed, std::vector<int>(kProcesses, 0));
  int missing = 0;
  // The parent reads back all 3 keys and 3 × 80 = 240 values. Each one absent or holding the wrong
  // text adds one to missing.
  for (int process = 0; process < kProcesses; ++process) {
    RegistryKey own;
    if (OpenRegistryPathForRead(key, {QStringLiteral("Process%1").arg(process)}, own, false) != 1) {
      ++missing;
    }
    for (int n = 0; n < kWrites; ++n) {
      QString text;
      if (ReadRegistryString(key, QStringLiteral("P%1N%2").arg(process).arg(n), text, false) != 1 ||
          text != QString::number(n)) {
        ++missing;
      }
    }
  }
  EXPECT_EQ(missing, 0);
}

TEST_F(RegistryTest, DeletedValueIsGoneAndASecondDeleteFails) {
  RegistryKey key;
  ASSERT_EQ(OpenRegistryPath(RegistryKey::CurrentUser(), MakerPath(), key, true, false), 2);
  ASSERT_EQ(WriteRegistryString(key, QStringLiteral("Name"), QStringLiteral("Ann")), 1);
  // Names match without regard to case, so "name" deletes "Name".
  EXPECT_EQ(DeleteRegistryValue(key, QStringLiteral("name")), 1);
  QString text;
  EXPECT_EQ(ReadRegistryString(key, QStringLiteral("Name"), text, false), 0);
  // The value is already gone, so a second delete answers 0.
  EXPECT_EQ(DeleteRegistryValue(key, QStringLiteral("Name")), 0);
}

TEST_F(RegistryTest, TypedValuesAreReadOnlyAsTheirType) {
  // The store's Folder value expands this variable. It is removed again at the end of the test.
  qputenv("ZEPH_REGISTRY_TEST", "/home/ann");
  WriteFile(MachineStore(),
            "[SOFTWARE\\Corvelle Software\\Zephorin3]\n"
            "Count=dword:12\n"
            "Big=dword:4294967295\n"
            "TooBig=dword:4294967296\n"
            "Bad=dword:12x\n"
            "Text=sz:12\n"
            "Folder=expand_sz:%ZEPH_REGISTRY_TEST%/Plans %UNSET_ZEPH_NAME% 100%\n"
            "Blob=hex:01,02\n");
  RegistryKey key;
  ASSERT_EQ(OpenRegistryPathForRead(RegistryKey::LocalMachine(),
                                    {QStringLiteral("SOFTWARE\\Corvelle Software\\Zephorin3")}, key,
                                    false),
            1);

  struct DwordCase {
    const char* name;
    int result;
    std::uint32_t value;
  };
  // 4294967295 is the largest 32-bit value and is accepted. 4294967296 overflows, and "12x" has
  // trailing characters. A string, a missing name and hex data are not numbers, so each of these
  // answers 0.
  for (const DwordCase& c :
       {DwordCase{"Count", 1, 12}, DwordCase{"Big", 1, 4294967295u}, DwordCase{"TooBig", 0, 7},
        DwordCase{"Bad", 0, 7}, DwordCase{"Text", 0, 7}, DwordCase{"Missing", 0, 7},
        DwordCase{"Blob", 0, 7}}) {
    // Each case starts at 7, to show that a failed read leaves the output as it was.
    std::uint32_t value = 7;
    EXPECT_EQ(ReadRegistryDword(key, QString::fromLatin1(c.name), &value), c.result) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }

  QString text;
  // Even with expansion allowed, a string read refuses a number value.
  EXPECT_EQ(ReadRegistryString(key, QStringLiteral("Count"), text, true), 0);
  // An expandable value is refused unless expansion is asked for. With it, the set variable is
  // replaced, while an unset one and a lone % stay as written.
  EXPECT_EQ(ReadRegistryString(key, QStringLiteral("Folder"), text, false), 0);
  ASSERT_EQ(ReadRegistryString(key, QStringLiteral("Folder"), text, true), 1);
  EXPECT_EQ(text, QStringLiteral("/home/ann/Plans %UNSET_ZEPH_NAME% 100%"));

  // Other types are listed with an empty text.
  QString name;
  // The values are listed in file order: Count 0, Big 1, TooBig 2, Bad 3, Text 4, Folder 5, Blob
  // 6. Index 7 is past the end.
  ASSERT_EQ(EnumRegistryValue(key, 5, name, text), 1);
  EXPECT_EQ(name, QStringLiteral("Folder"));
  EXPECT_TRUE(text.isEmpty());
  ASSERT_EQ(EnumRegistryValue(key, 6, name, text), 1);
  EXPECT_EQ(name, QStringLiteral("Blob"));
  EXPECT_EQ(EnumRegistryValue(key, 7, name, text), 0);
  qunsetenv("ZEPH_REGISTRY_TEST");
}

TEST_F(RegistryTest, TextsBeyondTheBufferAreRefused) {
  // 2047 characters is the longest text accepted. TooLong has 2048.
  const QByteArray longest(2047, 'x');
  // 2040 characters from the variable plus the 8 digits that follow come to 2048 after expansion,
  // one too many.
  qputenv("ZEPH_REGISTRY_LONG", QByteArray(2040, 'y'));
  WriteFile(UserStore(), "[Key]\nLongest=sz:" + longest + "\nTooLong=sz:" + longest +
                             "x\nGrows=expand_sz:%ZEPH_REGISTRY_LONG%12345678\n");
  RegistryKey key;
  ASSERT_EQ(
      OpenRegistryPathForRead(RegistryKey::CurrentUser(), {QStringLiteral("Key")}, key, false), 1);
  QString text;
  EXPECT_EQ(ReadRegistryString(key, QStringLiteral("Longest"), text, false), 1);
  EXPECT_EQ(text.size(), 2047);
  EXPECT_EQ(ReadRegistryString(key, QStringLiteral("TooLong"), text, false), 0);
  EXPECT_EQ(ReadRegistryString(key, QStringLiteral("Grows"), text, true), 0);
  QString name;
  // Index 1 is TooLong, and listing it is refused as well.
  EXPECT_EQ(EnumRegistryValue(key, 1, name, text), 0);
  qunsetenv("ZEPH_REGISTRY_LONG");
}

TEST_F(RegistryTest, DeletingAKeyTakesItsSubKeysOnly) {
  WriteFile(UserStore(),
            "[Software\\Maker]\nA=sz:1\n"
            "[Software\\Maker\\Product]\nB=sz:2\n"
            "[Software\\Maker\\Product\\Deep]\nC=sz:3\n"
            "[Software\\Maker\\Product2]\nD=sz:4\n");
  RegistryKey maker;
  // A single path element may hold backslashes, and key names match without regard to case.
  ASSERT_EQ(OpenRegistryPath(RegistryKey::CurrentUser(), {QStringLiteral("SOFTWARE\\maker")}, maker,
                             false, false),
            2);
  // Product and Product\Deep go. Product2 only shares the first characters of the name, so it
  // stays, as does the value A in the parent.
  EXPECT_EQ(DeleteRegistryKey(maker, QStringLiteral("PRODUCT")), 1);
  RegistryKey key;
  EXPECT_EQ(OpenRegistryPathForRead(maker, {QStringLiteral("Product")}, key, false), 0);
  EXPECT_EQ(OpenRegistryPathForRead(maker, {QStringLiteral("Product\\Deep")}, key, false), 0);
  ASSERT_EQ(OpenRegistryPathForRead(maker, {QStringLiteral("Product2")}, key, false), 1);
  QString text;
  EXPECT_EQ(ReadRegistryString(key, QStringLiteral("D"), text, false), 1);
  EXPECT_EQ(ReadRegistryString(maker, QStringLiteral("A"), text, false), 1);

  // Deleting a key that is already gone, or a key with an empty name, answers 0.
  EXPECT_EQ(DeleteRegistryKey(maker, QStringLiteral("Product")), 0);
  EXPECT_EQ(DeleteRegistryKey(maker, QString()), 0);
}

TEST_F(RegistryTest, SubKeysAreListedOnceInNameOrder) {
  // The children of Root are taken from every header below it, even where no header names the
  // child itself. Alpha appears twice in different cases, and gamma only through a deeper path.
  // Rooted is not under Root.
  WriteFile(UserStore(),
            "[Root\\beta]\n[Root\\Alpha\\Inner]\n[Root\\ALPHA]\n[Root\\gamma\\x\\y]\n[Rooted]\n");
  RegistryKey root;
  ASSERT_EQ(
      OpenRegistryPathForRead(RegistryKey::CurrentUser(), {QStringLiteral("Root")}, root, false),
      1);
  QStringList names;
  QString name;
  CTime written;
  for (int i = 0; EnumRegistryKey(root, i, name, &written) != 0; ++i) names += name;
  // Listed once each, under the first spelling met, and sorted without regard to case.
  EXPECT_EQ(names, (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"),
                                QStringLiteral("gamma")}));
  EXPECT_FALSE(written.IsZero());
  // A negative index answers 0, and the time pointer may be null.
  EXPECT_EQ(EnumRegistryKey(root, -1, name, nullptr), 0);
}

TEST_F(RegistryTest, LinesTheStoreDoesNotKnowSurviveARewrite) {
  const QByteArray original =
      "; written by hand\n"
      "[SOFTWARE\\Corvelle Software]\n"
      "# a note\n"
      "not a value line\n"
      "\n"
      "Blob=hex:01,02\n"
      "[Other]\n"
      "Keep=sz:yes\n";
  WriteFile(UserStore(), original);
  RegistryKey key;
  ASSERT_EQ(OpenRegistryPath(RegistryKey::CurrentUser(), MakerPath(), key, false, false), 2);
  // The new value goes after the last line of the key's section and before the next header.
  // Comments, stray lines and the blank line stay where they were.
  ASSERT_EQ(WriteRegistryString(key, QStringLiteral("Name"), QStringLiteral("Ann")), 1);
  EXPECT_EQ(ReadFile(UserStore()),
            "; written by hand\n"
            "[SOFTWARE\\Corvelle Software]\n"
            "# a note\n"
            "not a value line\n"
            "\n"
            "Blob=hex:01,02\n"
            "Name=sz:Ann\n"
            "[Other]\n"
            "Keep=sz:yes\n");
}

// Every kind of line a store may hold, read and then rewritten: what each line is taken for
// (header, value, comment, line of its own) and what a value holds.
TEST_F(RegistryTest, EveryKindOfLineIsReadAndRewrittenAsItStands) {
  // The store holds CRLF endings, a line before any header, a header with trailing spaces, escaped
  // names, upper-case types, a line with no =, an empty name, a type containing a space, a header
  // with spaces and an empty part, and a last line with no line end.
  WriteFile(UserStore(),
            "; written by hand\r\n"
            "before any section\n"
            "[SOFTWARE\\Corvelle Software]   \r\n"
            "Name=sz:Ann\r\n"
            "\\[Odd\\=name=SZ:starts with a bracket\n"
            "Escapes=sz:a\\=b\\\\c\\rd\\ne\\x\n"
            "Count=DWORD:00000010\n"
            "Path=expand_sz:%HOME%\\plans\n"
            "Blob=binary(3):abc\n"
            "Wide=sz:\xe4\xb8\xad\xc3\xa9\n"
            "NoValue\n"
            "=sz:no name\n"
            "Spaced=s z:space in the type\n"
            "# a note\n"
            "\n"
            "[SOFTWARE\\Other] trailing text\n"
            "[ SOFTWARE \\\\ Corvelle Software \\ Sub ]\n"
            "Inner=sz:deeper\n"
            "[software\\corvelle software\\Sub\\Deeper]\n"
            "Last=sz:no line end");
  RegistryKey key;
  ASSERT_EQ(OpenRegistryPath(RegistryKey::CurrentUser(), MakerPath(), key, false, false), 2);
  QString values;
  QString name, text;
  for (int i = 0; EnumRegistryValue(key, i, name, text) == 1; ++i) {
    values += name + u'|' + text + u'\n';
  }
  // Escapes are decoded, and an unknown one such as \x stays as a backslash and x. Number,
  // expandable and binary values list an empty text. "NoValue" and the type "s z" make no values.
  EXPECT_EQ(values, QString::fromUtf8("Name|Ann\n"
                                      "[Odd=name|starts with a bracket\n"
                                      "Escapes|a=b\\c\rd\ne\\x\n"
                                      "Count|\n"
                                      "Path|\n"
                                      "Blob|\n"
                                      "Wide|\xe4\xb8\xad\xc3\xa9\n"
                                      "|no name\n"));
  QString keys;
  for (int i = 0; EnumRegistryKey(key, i, name, nullptr) == 1; ++i) keys += name + u'\n';
  // The spaced header trims to the Sub child, and the lower-case Sub\Deeper header adds no second
  // entry.
  EXPECT_EQ(keys, QStringLiteral("Sub\n"));
  std::uint32_t count = 0;
  EXPECT_EQ(ReadRegistryDword(key, QStringLiteral("Count"), &count), 1);
  // "00000010" reads as decimal ten, not hex.
  EXPECT_EQ(count, 10u);
  ASSERT_EQ(WriteRegistryString(key, QStringLiteral("Name"), QStringLiteral("Bo")), 1);
  // Only the value written changes: the rest is written as it was read, but for the line
  // ends and the types, which come out in lower case.
  EXPECT_EQ(ReadFile(UserStore()),
            "; written by hand\n"
            "before any section\n"
            "[SOFTWARE\\Corvelle Software]   \n"
            "Name=sz:Bo\n"
            "\\[Odd\\=name=sz:starts with a bracket\n"
            "Escapes=sz:a=b\\\\c\\rd\\ne\\\\x\n"
            "Count=dword:00000010\n"
            "Path=expand_sz:%HOME%\\\\plans\n"
            "Blob=binary(3):abc\n"
            "Wide=sz:\xe4\xb8\xad\xc3\xa9\n"
            "NoValue\n"
            "=sz:no name\n"
            "Spaced=s z:space in the type\n"
            "# a note\n"
            "\n"
            "[SOFTWARE\\Other] trailing text\n"
            "[ SOFTWARE \\\\ Corvelle Software \\ Sub ]\n"
            "Inner=sz:deeper\n"
            "[software\\corvelle software\\Sub\\Deeper]\n"
            "Last=sz:no line end\n");
}

TEST_F(RegistryTest, AValueStoredTwiceIsWrittenWhereItIsRead) {
  // Edited by hand: the key twice, the value twice in the first and once in the second.
  WriteFile(UserStore(),
            "[SOFTWARE\\Corvelle Software]\n"
            "Name=sz:first\n"
            "Name=sz:second\n"
            "[SOFTWARE\\Corvelle Software]\n"
            "name=sz:third\n"
            "Other=sz:kept\n");
  RegistryKey key;
  ASSERT_EQ(OpenRegistryPath(RegistryKey::CurrentUser(), MakerPath(), key, false, false), 2);
  QString read;
  // The first copy in the file is the one read.
  ASSERT_EQ(ReadRegistryString(key, QStringLiteral("Name"), read, false), 1);
  EXPECT_EQ(read, QStringLiteral("first"));
  ASSERT_EQ(WriteRegistryString(key, QStringLiteral("Name"), QStringLiteral("Ann")), 1);
  ASSERT_EQ(ReadRegistryString(key, QStringLiteral("Name"), read, false), 1);
  EXPECT_EQ(read, QStringLiteral("Ann"));
  // The write replaces the first copy and removes every other copy of the name, in both sections.
  // Other values stay.
  EXPECT_EQ(ReadFile(UserStore()),
            "[SOFTWARE\\Corvelle Software]\n"
            "Name=sz:Ann\n"
            "[SOFTWARE\\Corvelle Software]\n"
            "Other=sz:kept\n");
}

TEST_F(RegistryTest, BackslashesTypedByHandKeepTheirValueThroughARewrite) {
  WriteFile(UserStore(),
            "[SOFTWARE\\Corvelle Software]\n"
            "Folder=sz:C:\\Drawings\\Class 4\n"
            "Trailing=sz:end\\\n");
  RegistryKey key;
  ASSERT_EQ(OpenRegistryPath(RegistryKey::CurrentUser(), MakerPath(), key, false, false), 2);
  // Writing another value rewrites the whole store, which tests that hand-typed lone backslashes
  // and a trailing backslash keep their meaning.
  ASSERT_EQ(WriteRegistryString(key, QStringLiteral("Name"), QStringLiteral("Ann")), 1);
  QString read;
  ASSERT_EQ(ReadRegistryString(key, QStringLiteral("Folder"), read, false), 1);
  EXPECT_EQ(read, QStringLiteral("C:\\Drawings\\Class 4"));
  ASSERT_EQ(ReadRegistryString(key, QStringLiteral("Trailing"), read, false), 1);
  EXPECT_EQ(read, QStringLiteral("end\\"));
}

TEST_F(RegistryTest, AStoreThatIsNotValidTextIsNeverRewritten) {
  const QByteArray original = "[SOFTWARE\\Corvelle Software]\nName=sz:Ann \xff\xfe\n";
  WriteFile(UserStore(), original);
  RegistryKey key;
  // The bytes \xff\xfe are not valid UTF-8, so the store refuses to open for writing and is left
  // untouched.
  EXPECT_EQ(OpenRegistryPath(RegistryKey::CurrentUser(), MakerPath(), key, true, false), 0);
  EXPECT_EQ(ReadFile(UserStore()), original);
}

TEST_F(RegistryTest, ClassesRootIsTheMachinesClassesKey) {
  RegistryKey type;
  ASSERT_EQ(
      OpenRegistryPath(RegistryKey::ClassesRoot(), {QStringLiteral(".zpd")}, type, true, false), 2);
  ASSERT_EQ(WriteRegistryString(type, QString(), QStringLiteral("Zephorin.Drawing")), 1);
  RegistryKey machine;
  ASSERT_EQ(OpenRegistryPathForRead(RegistryKey::LocalMachine(),
                                    {QStringLiteral("SOFTWARE\\Classes\\.ZPD")}, machine, false),
            1);
  QString text;
  EXPECT_EQ(ReadRegistryString(machine, QString(), text, false), 1);
  EXPECT_EQ(text, QStringLiteral("Zephorin.Drawing"));
  EXPECT_FALSE(QFileInfo::exists(UserStore()));
}

TEST_F(RegistryTest, ClassesRootWriteTestLeavesNoKeyBehind) {
  // The probe succeeds in the writable temporary folder. Afterwards neither its key nor its name
  // is left in the machine store.
  EXPECT_TRUE(CanWriteClassesRoot());
  RegistryKey key;
  EXPECT_EQ(
      OpenRegistryPathForRead(RegistryKey::ClassesRoot(), {QStringLiteral("._*_ZYX")}, key, false),
      0);
  EXPECT_FALSE(ReadFile(MachineStore()).contains("ZYX"));
}

TEST_F(RegistryTest, ClassesRootWriteTestFailsWhereTheMachineStoreCannotBeWritten) {
  // A read-only machine store.
  WriteFile(MachineStore(), "[SOFTWARE]\n");
  MakeReadOnly(MachineStore());
  EXPECT_FALSE(CanWriteClassesRoot());
  // The probe fails on a read-only store and changes none of its bytes.
  EXPECT_EQ(ReadFile(MachineStore()), QByteArray("[SOFTWARE]\n"));

  // An all-users folder that is a file, so no store can be made under it.
  WriteFile(m_root.filePath(QStringLiteral("blocked")), "a file");
  // TearDown puts the original variable back after this.
  qputenv("XDG_DATA_DIRS", m_root.filePath(QStringLiteral("blocked")).toUtf8());
  EXPECT_FALSE(CanWriteClassesRoot());
}

TEST(Privilege, RootIsElevatedAndAdministratorGroupsCount) {
  struct Case {
    bool root;
    QStringList groups;
    int level;
  };
  // Root is elevated whatever its groups. Only the exact names sudo, wheel and admin make an
  // administrator, so "adm", "sudoers" and "Sudo" do not.
  const Case cases[] = {
      {true, {}, kPrivilegeElevated},
      {false, {QStringLiteral("users"), QStringLiteral("sudo")}, kPrivilegeAdministrator},
      {false, {QStringLiteral("wheel")}, kPrivilegeAdministrator},
      {false, {QStringLiteral("admin")}, kPrivilegeAdministrator},
      {false,
       {QStringLiteral("users"), QStringLiteral("adm"), QStringLiteral("sudoers")},
       kPrivilegeStandardUser},
      {false, {QStringLiteral("Sudo")}, kPrivilegeStandardUser},
      {false, {}, kPrivilegeStandardUser},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PrivilegeLevelOf(c.root, c.groups), c.level) << c.groups.join(u',').toStdString();

  // The result depends on who runs the test, so a user other than root may be either level.
  const int level = GetUserPrivilegeLevel();
  if (geteuid() == 0) {
    EXPECT_EQ(level, kPrivilegeElevated);
  } else {
    EXPECT_TRUE(level == kPrivilegeStandardUser || level == kPrivilegeAdministrator);
  }
}

// ios_base::failure and filesystem_error both derive from system_error, yet a plain system_error
// counts as other. The more derived types must therefore be checked first. bad_array_new_length
// derives from bad_alloc.
TEST(ExceptionKind, EachKindOfFailureHasItsNumber) {
  EXPECT_EQ(GetExceptionKind(std::bad_alloc()), kExceptionMemory);
  EXPECT_EQ(GetExceptionKind(std::bad_array_new_length()), kExceptionMemory);
  EXPECT_EQ(GetExceptionKind(std::invalid_argument("x")), kExceptionInvalidArgument);
  EXPECT_EQ(GetExceptionKind(std::ios_base::failure("x")), kExceptionFile);
  EXPECT_EQ(GetExceptionKind(std::filesystem::filesystem_error(
                "x", std::make_error_code(std::errc::no_such_file_or_directory))),
            kExceptionFile);
  EXPECT_EQ(GetExceptionKind(std::runtime_error("x")), kExceptionOther);
  EXPECT_EQ(GetExceptionKind(std::logic_error("x")), kExceptionOther);
  EXPECT_EQ(GetExceptionKind(std::system_error(std::make_error_code(std::errc::io_error))),
            kExceptionOther);
}

TEST(MathFaults, AreReportedAsGlitchesAndMarkTheResultUnusable) {
  struct Case {
    int type;
    double result;
    double expected;
    std::int16_t mathError;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Underflow answers 0, and the other types pass the result through. The error flag is set for
  // domain, singularity, overflow and total loss, but not for underflow or partial loss.
  const Case cases[] = {
      {kMathUnderflow, 1e-320, 0.0, 0}, {kMathDomain, 5.0, 5.0, 1},
      {kMathSingularity, inf, inf, 1},  {kMathOverflow, inf, inf, 1},
      {kMathTotalLoss, 0.5, 0.5, 1},    {kMathPartialLoss, 0.25, 0.25, 0},
  };
  for (const Case& c : cases) {
    // Both resets run before each case, so the first glitch recorded is the one from this call,
    // with the fault type as its only value.
    ResetLogState();
    ResetRegistryState();
    EXPECT_EQ(ReportMathError(c.type, c.result), c.expected) << c.type;
    EXPECT_EQ(g_mathError, c.mathError) << c.type;
    EXPECT_EQ(g_firstGlitchCode, 20221);
    EXPECT_EQ(g_firstGlitchNumber, 1);
    ASSERT_EQ(g_firstGlitchValueCount, 1);
    EXPECT_EQ(g_firstGlitchValues[0], c.type);
  }

  ResetLogState();
  ResetRegistryState();
  // A finite result passes through unchanged and records no glitch.
  EXPECT_EQ(CheckMathResult(2.5), 2.5);
  EXPECT_EQ(g_glitchCount, 0);
  // A NaN is reported as a domain fault.
  EXPECT_TRUE(std::isnan(CheckMathResult(std::sqrt(-1.0))));
  EXPECT_EQ(g_mathError, 1);
  EXPECT_EQ(g_firstGlitchValues[0], kMathDomain);
  ResetLogState();
  ResetRegistryState();
  // -inf is reported as an overflow and returned as it was.
  EXPECT_EQ(CheckMathResult(-inf), -inf);
  EXPECT_EQ(g_firstGlitchValues[0], kMathOverflow);
  EXPECT_EQ(g_mathError, 1);
  // The final resets leave no glitch or error state for later tests.
  ResetLogState();
  ResetRegistryState();
}

}  // namespace
