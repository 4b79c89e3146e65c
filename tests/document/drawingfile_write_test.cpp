// Writing drawing files: the newest format byte for byte, random drawings read back item by
// item, the backups in both ways, a save that fails at any step, and File > Save and Save as.
#include <sys/stat.h>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <limits>

#include "common/testdoubles.h"
#include "drawingfile_fixture.h"
#include "platform/filedialogs.h"
#include "support/datafolders.h"
#include "support/files.h"
#include "support/lookups.h"
#include "support/uiutil.h"

namespace {

// Routes every file dialog to the scripted dialogs for the length of each test. TearDown detaches
// them and clears g_samplesFolder, which SaveDrawingTest sets, so a later test sees neither.
class DrawingFileWriteTest : public DrawingFileTest {
 protected:
  void SetUp() override {
    DrawingFileTest::SetUp();
    zeph::SetFileDialogs(&dialogs);
  }
  void TearDown() override {
    // Detached before the dialogs member is destroyed with the fixture, so no pointer to it
    // outlives the test.
    zeph::SetFileDialogs(nullptr);
    g_samplesFolder.clear();
    DrawingFileTest::TearDown();
  }

  // Writes doc to path and answers the bytes (empty on failure).
  QByteArray Write(CZephDoc& doc, const QString& path) {
    // The status check is an expectation, not an assertion, so a failed write still returns
    // whatever FileBytes finds and the caller's own comparison fails as well.
    doc.WriteDrawingFile(path);
    EXPECT_EQ(g_fileStatus, kFileOk);
    return FileBytes(path);
  }

  // Results queued here answer the document's file dialogs in turn, and requests() records what
  // each dialog was asked to show.
  zeph::CScriptedFileDialogs dialogs;
};

// The spell checker is started because without it the word list is written empty, as
// TextTagAndEmptyPatternLines checks, and the bytes would then differ from the fixture's.
TEST_F(DrawingFileWriteTest, NewestFileWritesBackByteForByte) {
  StartSpellChecker();
  const QByteArray original = FileBytes(FixturePath("zephorin7.zpd"));
  ASSERT_FALSE(original.isEmpty());
  CZephDoc doc;
  ASSERT_EQ(doc.ReadDrawingFile(FixturePath("zephorin7.zpd"), kReadOpen), 1);
  ASSERT_EQ(g_fileStatus, kFileOk);
  EXPECT_EQ(Write(doc, PathOf("again.zpd")), original);
  CZephDoc again;
  ASSERT_EQ(again.ReadDrawingFile(PathOf("again.zpd"), kReadOpen), 1);
  // Besides the bytes, the document read from the copy must hold the same contents as the one read
  // from the fixture.
  EXPECT_EQ(DumpDrawing(again), DumpDrawing(doc));
  EXPECT_EQ(Write(again, PathOf("third.zpd")), original);
}

// Each older version is read, written in the newest format and read again. The per-type item
// counts must match, and a second write must equal the first, so the conversion happens once.
TEST_F(DrawingFileWriteTest, EveryVersionReadsBackAsItWasRead) {
  for (const char* file :
       {"zavil4.zpd", "zephorin1.zpd", "zephorin2.zpd", "zephorin2m.zpd", "zephorin3.zpd",
        "zephorin4.zpd", "zephorin5.zpd", "zephorin6.zpd", "zephorin7a.zpd"}) {
    SCOPED_TRACE(file);
    CZephDoc doc;
    ASSERT_EQ(doc.ReadDrawingFile(FixturePath(file), kReadOpen), 1);
    const QByteArray written = Write(doc, PathOf("copy.zpd"));
    // The newest tag, no point table, no legacy section.
    EXPECT_TRUE(written.startsWith("Zephorin7\r\n"));
    CZephDoc back;
    ASSERT_EQ(back.ReadDrawingFile(PathOf("copy.zpd"), kReadOpen), 1);
    ASSERT_EQ(g_fileStatus, kFileOk);
    for (int type = 0; type < kItemTypeCount; ++type) {
      EXPECT_EQ(CountOfType(back, type), CountOfType(doc, type));
    }
    // Reading the converted copy finds no legacy segments, since the newest format writes no
    // legacy section.
    EXPECT_TRUE(back.GetLegacySegments().empty());
    // From then on nothing changes.
    EXPECT_EQ(Write(back, PathOf("copy2.zpd")), written);
    EXPECT_EQ(back.GetRealWorldScale(), doc.GetRealWorldScale());
    EXPECT_EQ(back.GetPrintingScale(), doc.GetPrintingScale());
  }
}

// Sixty seeded drawings, so any failure can be repeated from the seed shown by SCOPED_TRACE.
TEST_F(DrawingFileWriteTest, RandomDrawingsReadBackItemByItem) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    CRandomDrawing random(seed);
    CZephDoc doc;
    random.Fill(doc, 5 + random.Pick(60));
    // Both kinds of printing scale are covered, the -1 value and a random real.
    doc.SetPrintingScale(random.Pick(2) == 0 ? -1.0 : random.Real(1000));
    // Taking the absolute value and adding 0.01 keeps the real-world scale positive and never
    // zero.
    doc.SetRealWorldScale(CRandomDrawing::Exact(std::fabs(random.Real(100)) + 0.01));
    // Covers both an empty picture path and a random text.
    doc.SetPicturePath(random.Pick(2) == 0 ? QString() : random.Text());
    doc.SetPicturePlace(random.Coordinate(1000000), random.Coordinate(1000000), 0.5);
    const QByteArray first = Write(doc, PathOf("random.zpd"));
    CZephDoc back;
    ASSERT_EQ(back.ReadDrawingFile(PathOf("random.zpd"), kReadOpen), 1);
    ASSERT_EQ(g_fileStatus, kFileOk);
    ASSERT_EQ(back.GetItemCount(), doc.GetItemCount());
    // Compares the items in the order they are written, so the read must keep their order as well
    // as their contents.
    EXPECT_EQ(DumpInFileOrder(back), DumpInFileOrder(doc));
    EXPECT_EQ(back.GetPicturePath(), doc.GetPicturePath());
    EXPECT_EQ(back.GetPictureX(), doc.GetPictureX());
    EXPECT_EQ(back.GetPrintingScale(), doc.GetPrintingScale());
    EXPECT_EQ(back.GetRealWorldScale(), doc.GetRealWorldScale());
    // Writing the re-read drawing must give the first write's bytes exactly.
    EXPECT_EQ(Write(back, PathOf("random2.zpd")), first);
  }
}

TEST_F(DrawingFileWriteTest, TextsKeepTheirLineBreaksOnOneLine) {
  CZephDoc doc;
  DrawItemPtr text = CreateItem(kItemText);
  text->SetPosition(0, 0);
  // Holds all three break forms: CR LF, a lone LF and a lone CR.
  text->SetText(QStringLiteral("one\r\ntwo\nthree\rfour"));
  Add(doc, std::move(text));
  // A name holding a line break; after reading back, the drawing must still have exactly one name.
  doc.SetObjectName(1, QStringLiteral("a\nb"));
  const QByteArray bytes = Write(doc, PathOf("breaks.zpd"));
  // Each break form becomes one 0x7f character, and the record ends with the file's own CR LF, so
  // the text stays on one line.
  EXPECT_TRUE(
      bytes.contains("one\x7ftwo\x7fthree\x7f"
                     "four\r\n"));
  CZephDoc back;
  ASSERT_EQ(back.ReadDrawingFile(PathOf("breaks.zpd"), kReadOpen), 1);
  ASSERT_EQ(g_fileStatus, kFileOk);
  ASSERT_EQ(back.GetItemCount(), 1);
  // Read back, the 0x7f characters stay as they are; they are not turned back into line breaks.
  EXPECT_EQ(back.GetItem(0)->GetText(), QStringLiteral("one\x7ftwo\x7fthree\x7f"
                                                       "four"));
  EXPECT_EQ(back.GetNameCount(), 1);
}

// A name cut to its 16 units keeps a character outside the basic plane whole or not at all, so
// that the name read back is the one shown.
TEST_F(DrawingFileWriteTest, ANameCutToItsLengthReadsBackAsShown) {
  const QString smile = QString::fromUtf16(u"\U0001F600");
  // Both names are 17 UTF-16 units long. In the first, 15 units of 'a' and a surrogate pair put
  // the 16-unit cut between the pair's halves, so the pair must go entirely. In the second, 14
  // units of 'b' and the pair fill exactly 16 units, so the cut keeps the pair and drops the 'x'.
  for (const QString& given : {QString(15, u'a') + smile, QString(14, u'b') + smile + u'x'}) {
    CZephDoc doc;
    DrawItemPtr text = CreateItem(kItemText);
    text->SetPosition(0, 0);
    text->SetText(QStringLiteral("tag"));
    Add(doc, std::move(text));
    doc.SetObjectName(1, given);
    // The name as the document now holds it, after any cut.
    const QString shown = doc.GetObjectName(1, -1);
    // A lone surrogate would not survive the round trip through UTF-8, so equality shows that no
    // half pair was kept.
    EXPECT_EQ(shown, QString::fromUtf8(shown.toUtf8())) << "no half character";
    Write(doc, PathOf("names.zpd"));
    CZephDoc back;
    ASSERT_EQ(back.ReadDrawingFile(PathOf("names.zpd"), kReadOpen), 1);
    ASSERT_EQ(g_fileStatus, kFileOk);
    // The name read from the file must be the cut name shown, not the name as it was given.
    EXPECT_EQ(back.GetObjectName(1, -1), shown);
  }
}

TEST_F(DrawingFileWriteTest, TextTagAndEmptyPatternLines) {
  CZephDoc doc;
  DrawItemPtr text = CreateItem(kItemText);
  text->SetPosition(0, 0);
  text->SetText(QStringLiteral("tag"));
  Add(doc, std::move(text));
  // A solid fill with no pattern, whose lines are checked below.
  Add(doc, MakeFill(0, 0, 1000));
  const QByteArray bytes = Write(doc, PathOf("tag.zpd"));
  // The file must hold this number on a line of its own once the text item has been written.
  EXPECT_TRUE(bytes.contains("\r\n4294967295\r\n"));
  // The solid fill without a pattern: style 0, no families, number -1.
  EXPECT_TRUE(bytes.contains("\r\n0\r\n0\r\n-1\r\n4\r\n"));
  // Without a spell checker the word list is empty.
  EXPECT_TRUE(bytes.contains("\r\n4294967295\r\n0\r\n"));
}

// A save must clear both the document's changed flag and the modified flag of the document's word
// list.
TEST_F(DrawingFileWriteTest, SavingClearsChangedAndTheWordListsModifiedFlag) {
  StartSpellChecker();
  CZephDoc doc;
  Add(doc, MakeLine(0, 0, 10, 10));
  // The added word makes the word list modified, which the next line confirms before the save.
  doc.GetDocDict()->AddWord(QStringLiteral("BARN"));
  ASSERT_EQ(doc.GetDocDict()->IsModified(), 1);
  doc.WriteDrawingFile(PathOf("words.zpd"));
  ASSERT_EQ(g_fileStatus, kFileOk);
  EXPECT_EQ(doc.IsChanged(), 0);
  EXPECT_EQ(doc.GetDocDict()->IsModified(), 0);
  // The word is written on its own line, after a line holding 1.
  EXPECT_TRUE(FileBytes(PathOf("words.zpd")).contains("\r\n1\r\nBARN\r\n"));
}

// A NaN picture scale makes the save fail with kFileCannotSave. The old bytes stay, the folder
// holds nothing but plan.zpd (no leftover temporary file or backup), and the document is still
// marked changed.
TEST_F(DrawingFileWriteTest, ValueThatIsNotFiniteLeavesTheFileUntouched) {
  CZephDoc doc;
  Add(doc, MakeLine(0, 0, 10, 10));
  const QString path = Put("plan.zpd", "old bytes");
  doc.SetPicturePlace(0, 0, std::numeric_limits<double>::quiet_NaN());
  doc.WriteDrawingFile(path);
  EXPECT_EQ(g_fileStatus, kFileCannotSave);
  EXPECT_EQ(FileBytes(path), QByteArray("old bytes"));
  EXPECT_EQ(FolderEntries(Folder()), QStringList{QStringLiteral("plan.zpd")});
  EXPECT_EQ(doc.IsChanged(), 1);
}

TEST_F(DrawingFileWriteTest, TooManyItemsOfOneKindAreRefusedBeforeAnyFileIsTouched) {
  CZephDoc doc;
  doc.EnableUndo(0);
  // Adds kDrawingFileSectionLimit + 1 circles, one more than the limit allows. The message must
  // give that count (65536 circles) and the limit (65535).
  for (int i = 0; i <= kDrawingFileSectionLimit; ++i) {
    // Lays the circles on a grid 1000 wide with spacing 100, so no two coincide; for example, i =
    // 1234 gives the centre (23400, 100).
    DrawItemPtr circle = MakeCircle(i % 1000 * 100, i / 1000 * 100, 50);
    ASSERT_EQ(doc.AddItem(circle), 1);
  }
  const QString path = Put("big.zpd", "old bytes");
  SetOptionFlag(kOptionUseBackupFolder, 0);
  doc.WriteDrawingFile(path);
  EXPECT_EQ(g_fileStatus, kFileTooManyItems);
  EXPECT_EQ(FileBytes(path), QByteArray("old bytes"));
  // The refusal comes before any file is touched: no backup and no temporary file appear beside
  // big.zpd.
  EXPECT_EQ(FolderEntries(Folder()), QStringList{QStringLiteral("big.zpd")});
  const QString message = DrawingFileErrorMessage(path);
  EXPECT_TRUE(message.contains(QStringLiteral("65536 circles"))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("65535"))) << message.toStdString();
  // One item fewer is written.
  doc.RemoveItemAt(0);
  doc.WriteDrawingFile(path);
  EXPECT_EQ(g_fileStatus, kFileOk);
}

// ---- Backups ----

TEST_F(DrawingFileWriteTest, BackupsInTheFolderOrBesideTheDrawing) {
  // Backups kept in the Backup folder keep the .zpd extension; backups beside the drawing take
  // .zpk. With a series, an existing backup makes the new one take the name with (2). The backup
  // field is where the old bytes "first" must end up.
  CZephDoc doc;
  Add(doc, MakeLine(0, 0, 10, 10));
  struct Case {
    int useFolder;
    int series;
    const char* backup;
  };
  for (const Case c :
       {Case{1, 0, "Backup/Backup of plan.zpd"}, Case{0, 0, "Backup of plan.zpk"},
        Case{1, 1, "Backup/Backup of plan(2).zpd"}, Case{0, 1, "Backup of plan(2).zpk"}}) {
    SCOPED_TRACE(c.backup);
    // Each case starts from an empty folder, so a backup left by one case cannot satisfy the next.
    QDir(Folder()).removeRecursively();
    QDir().mkpath(Folder());
    SetOptionFlag(kOptionUseBackupFolder, c.useFolder);
    SetOptionFlag(kOptionCreateBackupSeries, c.series);
    const QString path = Put("plan.zpd", "first");
    // With a series, the existing backup stays and the new one takes the next free name.
    if (c.series != 0) {
      QDir().mkpath(PathOf("Backup"));
      Put(c.useFolder ? "Backup/Backup of plan.zpd" : "Backup of plan.zpk", "older");
    }
    doc.WriteDrawingFile(path);
    ASSERT_EQ(g_fileStatus, kFileOk);
    EXPECT_TRUE(FileBytes(path).startsWith("Zephorin7\r\n"));
    // The backup holds the drawing's bytes from before the save.
    EXPECT_EQ(FileBytes(PathOf(c.backup)), QByteArray("first"));
    if (c.series != 0) {
      // The older backup of a series is neither overwritten nor moved.
      EXPECT_EQ(FileBytes(PathOf(c.useFolder ? "Backup/Backup of plan.zpd" : "Backup of plan.zpk")),
                QByteArray("older"));
    }
  }
}

// Saving to a name that does not exist yet makes no backup in either mode. The Backup folder is
// not created either, since the folder must hold only new.zpd.
TEST_F(DrawingFileWriteTest, NewDrawingNeedsNoBackup) {
  CZephDoc doc;
  Add(doc, MakeLine(0, 0, 10, 10));
  for (int useFolder : {0, 1}) {
    SetOptionFlag(kOptionUseBackupFolder, useFolder);
    // Removed so that the second pass again saves a drawing that does not exist yet.
    QFile::remove(PathOf("new.zpd"));
    doc.WriteDrawingFile(PathOf("new.zpd"));
    EXPECT_EQ(g_fileStatus, kFileOk);
    EXPECT_EQ(FolderEntries(Folder()), QStringList{QStringLiteral("new.zpd")});
  }
}

// A read-only drawing fails with kFileReadOnly and a read-only old backup fails with
// kFileBackupReadOnly. Both leave every file's bytes as they were and the document marked changed.
TEST_F(DrawingFileWriteTest, ProtectedFilesAreRefusedInBothWays) {
  CZephDoc doc;
  Add(doc, MakeLine(0, 0, 10, 10));
  for (int useFolder : {0, 1}) {
    SCOPED_TRACE(useFolder);
    SetOptionFlag(kOptionUseBackupFolder, useFolder);
    const QString path = Put("locked.zpd", "locked");
    ::chmod(QFile::encodeName(path).constData(), 0444);
    doc.WriteDrawingFile(path);
    EXPECT_EQ(g_fileStatus, kFileReadOnly);
    EXPECT_EQ(FileBytes(path), QByteArray("locked"));
    ::chmod(QFile::encodeName(path).constData(), 0644);
    // A protected old backup.
    QDir().mkpath(PathOf("Backup"));
    const QString backup =
        Put(useFolder ? "Backup/Backup of locked.zpd" : "Backup of locked.zpk", "backup");
    ::chmod(QFile::encodeName(backup).constData(), 0444);
    doc.WriteDrawingFile(path);
    EXPECT_EQ(g_fileStatus, kFileBackupReadOnly);
    EXPECT_EQ(FileBytes(path), QByteArray("locked"));
    EXPECT_EQ(FileBytes(backup), QByteArray("backup"));
    ::chmod(QFile::encodeName(backup).constData(), 0644);
    EXPECT_EQ(doc.IsChanged(), 1);
    // Removed so that the next pass starts without an old backup; Put writes locked.zpd again.
    QFile::remove(backup);
  }
}

// Replacing a file keeps its permission bits: 0664 must still be the mode after the save.
TEST_F(DrawingFileWriteTest, NewDrawingKeepsTheOldFilesPermissions) {
  CZephDoc doc;
  Add(doc, MakeLine(0, 0, 10, 10));
  const QString path = Put("shared.zpd", "old");
  ::chmod(QFile::encodeName(path).constData(), 0664);
  doc.WriteDrawingFile(path);
  ASSERT_EQ(g_fileStatus, kFileOk);
  struct stat info;
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0664u);
}

// ---- A save that fails at any step ----

struct FaultCase {
  // 1 keeps backups in the Backup folder, 0 keeps them beside the drawing with the .zpk extension.
  int useFolder;
  // Nonzero keeps every old backup and gives each new one the next free name.
  int series;
  // Whether a backup from an earlier save is present before each save.
  bool oldBackup;
};

class SaveFaultTest : public DrawingFileWriteTest,
                      public ::testing::WithParamInterface<FaultCase> {};

// A clean save first counts the steps. Then a fault is injected at each step k in turn, and each
// failure must leave the folder exactly as prepared. Second attempts failing at the first step, at
// step k and at the last step must change nothing either. A clean save at the end must write the
// good bytes and back up the untouched drawing.
TEST_P(SaveFaultTest, EveryStepThatFailsLeavesEverythingAsItWas) {
  const FaultCase c = GetParam();
  SetOptionFlag(kOptionUseBackupFolder, c.useFolder);
  SetOptionFlag(kOptionCreateBackupSeries, c.series);
  const QString backupName = c.useFolder ? "Backup/Backup of plan.zpd" : "Backup of plan.zpk";
  CZephDoc doc;
  CRandomDrawing random(7);
  random.Fill(doc, 12);
  doc.SetFilePath(PathOf("plan.zpd"));
  // Marked changed so that expectUntouched can check that a failed save leaves the flag set.
  doc.MarkChanged();

  // Sets the folder up: the drawing, perhaps an old backup.
  const auto prepare = [&] {
    // Starts from an empty folder each time, so nothing a failed attempt left behind could hide
    // from the listing checks.
    QDir(Folder()).removeRecursively();
    QDir().mkpath(Folder());
    Put("plan.zpd", "the drawing as it was");
    // Without an old backup the save makes the backup folder itself.
    if (c.useFolder && c.oldBackup) QDir().mkpath(PathOf("Backup"));
    if (c.oldBackup) Put(backupName, "the old backup");
  };
  // Any status but kFileOk passes, but the listings must match exactly, so a stray temporary file,
  // backup or Backup folder fails the check.
  const auto expectUntouched = [&](const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_NE(g_fileStatus, kFileOk);
    EXPECT_EQ(FileBytes(PathOf("plan.zpd")), QByteArray("the drawing as it was"));
    if (c.oldBackup) {
      EXPECT_EQ(FileBytes(PathOf(backupName)), QByteArray("the old backup"));
    } else {
      EXPECT_FALSE(QFileInfo::exists(PathOf(backupName)));
    }
    QStringList expected{QStringLiteral("plan.zpd")};
    if (c.oldBackup) {
      expected.prepend(c.useFolder ? QStringLiteral("Backup")
                                   : QStringLiteral("Backup of plan.zpk"));
    }
    EXPECT_EQ(FolderEntries(Folder()), expected);
    if (c.useFolder && c.oldBackup) {
      EXPECT_EQ(FolderEntries(PathOf("Backup")), QStringList{QStringLiteral("Backup of plan.zpd")});
    }
    EXPECT_EQ(doc.IsChanged(), 1);
    EXPECT_EQ(doc.GetFilePath(), PathOf("plan.zpd"));
  };

  // A save without faults tells how many steps there are.
  prepare();
  // 0 injects no fault, so this is the save that succeeds.
  SetSaveFaultForTest(0);
  doc.WriteDrawingFile(PathOf("plan.zpd"));
  ASSERT_EQ(g_fileStatus, kFileOk);
  const QByteArray good = FileBytes(PathOf("plan.zpd"));
  const int steps = GetSaveStepCountForTest();
  const unsigned kinds = GetSaveStepKindsForTest();
  // One bit per step kind. Write, flush, close, backup and rename must each occur at least once.
  unsigned expectedKinds = (1u << static_cast<unsigned>(SaveStep::kWrite)) |
                           (1u << static_cast<unsigned>(SaveStep::kFlush)) |
                           (1u << static_cast<unsigned>(SaveStep::kClose)) |
                           (1u << static_cast<unsigned>(SaveStep::kBackup)) |
                           (1u << static_cast<unsigned>(SaveStep::kRename));
  // A keep-backup step is expected only when an old backup exists and no series is kept.
  if (c.oldBackup && c.series == 0) {
    expectedKinds |= 1u << static_cast<unsigned>(SaveStep::kKeepBackup);
  }
  EXPECT_EQ(kinds, expectedKinds);
  // More than ten steps, so the loop below covers many points within the save.
  ASSERT_GT(steps, 10);

  for (int k = 1; k <= steps; ++k) {
    SCOPED_TRACE(k);
    prepare();
    // The previous round's successful save cleared the changed flag, so it is set again.
    doc.MarkChanged();
    SetSaveFaultForTest(k);
    doc.WriteDrawingFile(PathOf("plan.zpd"));
    expectUntouched("first attempt");
    // A second attempt that fails at any step of its own.
    for (int k2 : {1, k, steps}) {
      SetSaveFaultForTest(k2);
      doc.WriteDrawingFile(PathOf("plan.zpd"));
      expectUntouched("second attempt");
    }
    // The attempt that succeeds makes the backup from the drawing as it was.
    SetSaveFaultForTest(0);
    doc.WriteDrawingFile(PathOf("plan.zpd"));
    ASSERT_EQ(g_fileStatus, kFileOk);
    EXPECT_EQ(FileBytes(PathOf("plan.zpd")), good);
    // With a series and an old backup, the new backup takes the name with (2), for example
    // Backup/Backup of plan(2).zpd when backups go in the folder. Otherwise it takes backupName.
    const QString madeBackup =
        c.series != 0 && c.oldBackup
            ? (c.useFolder ? "Backup/Backup of plan(2).zpd" : "Backup of plan(2).zpk")
            : backupName;
    // None of the failed attempts replaced the drawing, so the backup holds its original bytes.
    EXPECT_EQ(FileBytes(PathOf(madeBackup)), QByteArray("the drawing as it was"));
    EXPECT_EQ(doc.IsChanged(), 0);
  }
}

// Six cases; a series is tested only with an old backup, since only then does it change the name
// given. The name generator gives names such as FolderSeriesWithOldBackup.
INSTANTIATE_TEST_SUITE_P(BackupWays, SaveFaultTest,
                         ::testing::Values(FaultCase{0, 0, false}, FaultCase{0, 0, true},
                                           FaultCase{1, 0, false}, FaultCase{1, 0, true},
                                           FaultCase{0, 1, true}, FaultCase{1, 1, true}),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                           const FaultCase& c = info.param;
                           return std::string(c.useFolder ? "Folder" : "Beside") +
                                  (c.series ? "Series" : "") +
                                  (c.oldBackup ? "WithOldBackup" : "WithoutBackup");
                         });

// ---- File > Save and Save as ----

class RecordingTitleHost final : public IDocumentHost {
 public:
  // Counts every title update, so a test can tell whether a save changed the name shown.
  void UpdateTitle() override { ++titles; }
  int titles = 0;
};

// Points the document host at the recording host and makes the work and samples folders. Work
// becomes the current folder, restored in TearDown, and samples becomes the samples folder.
class SaveDrawingTest : public DrawingFileWriteTest {
 protected:
  void SetUp() override {
    DrawingFileWriteTest::SetUp();
    SetDocumentHost(&titleHost);
    QDir().mkpath(PathOf("work"));
    QDir().mkpath(PathOf("samples"));
    // Kept so that TearDown can restore the current folder for later tests.
    GetCurrentFolderOfDrive(0, m_previousFolder);
    SetCurrentFolder(PathOf("work"));
    g_samplesFolder = PathOf("samples");
    // The line is added with undo off, and undo is then turned back on.
    doc.EnableUndo(0);
    Add(doc, MakeLine(0, 0, 10, 10));
    doc.EnableUndo(1);
  }
  void TearDown() override {
    SetCurrentFolder(m_previousFolder);
    DrawingFileWriteTest::TearDown();
  }

  // Queues one OK answer choosing path for the next file dialog.
  void Choose(const QString& path) {
    zeph::FileDialogResult result;
    result.answer = zeph::kIdOk;
    result.path = path;
    dialogs.QueueResult(result);
  }

  RecordingTitleHost titleHost;
  CZephDoc doc;
  QString m_previousFolder;
};

// A drawing without a path opens the save dialog. The bare name chosen gets .zpd, and the save
// updates the title once, adds the file to the recent files and reports on the status bar.
TEST_F(SaveDrawingTest, NewDrawingAsksForAName) {
  Choose(PathOf("work/tree"));
  EXPECT_EQ(doc.SaveDrawing(0), 1);
  ASSERT_EQ(dialogs.requests().size(), 1u);
  const zeph::FileDialogRequest& request = dialogs.requests()[0];
  EXPECT_FALSE(request.open);
  EXPECT_EQ(request.title, QStringLiteral("Saving the drawing"));
  EXPECT_EQ(request.initialFolder, PathOf("work"));
  EXPECT_EQ(request.filter, QStringLiteral(" Drawing file (*.zpd) |*.zpd| Symbol library file "
                                           "(*.zsy) |*.zsy| All Files (*.*) |*.*||"));
  EXPECT_EQ(doc.GetFilePath(), PathOf("work/tree.zpd"));
  EXPECT_TRUE(QFileInfo::exists(PathOf("work/tree.zpd")));
  EXPECT_EQ(titleHost.titles, 1);
  EXPECT_EQ(TestRecentFiles().paths(), QStringList{PathOf("work/tree.zpd")});
  EXPECT_EQ(TestStatusBar().text(), QStringLiteral("The drawing has been saved."));
  EXPECT_EQ(doc.IsChanged(), 0);
}

// A drawing whose path ends in .zsy opens the dialog with the zsy extension, the second filter and
// its own file name, and the chosen .zsy name is kept.
TEST_F(SaveDrawingTest, SymbolLibraryKeepsItsExtension) {
  doc.SetFilePath(PathOf("work/shapes.zsy"));
  Choose(PathOf("work/tree.zsy"));
  EXPECT_EQ(doc.SaveDrawing(1), 1);
  EXPECT_EQ(dialogs.requests()[0].defaultExtension, QStringLiteral("zsy"));
  EXPECT_EQ(dialogs.requests()[0].filterIndex, 2);
  EXPECT_EQ(dialogs.requests()[0].fileName, QStringLiteral("shapes.zsy"));
  EXPECT_EQ(doc.GetFilePath(), PathOf("work/tree.zsy"));
}

// The filter chosen decides the extension. A bare name gets the filter's extension, all files
// gives .zpd, and a typed extension is replaced: plan.zpd with filter 2 becomes plan.zsy, and
// notes.txt with filter 3 becomes notes.zpd.
TEST_F(SaveDrawingTest, TheFilterChosenGivesTheExtension) {
  struct Case {
    const char* name;
    const char* typed;
    int filter;
    const char* saved;
  };
  const Case cases[] = {
      {"drawing files, a bare name", "tree", 1, "tree.zpd"},
      {"symbol library files, a bare name", "tree", 2, "tree.zsy"},
      {"all files, a bare name", "tree", 3, "tree.zpd"},
      // What the dialog added for the filter first shown gives way to the filter chosen.
      {"symbol library files after the drawing suffix", "plan.zpd", 2, "plan.zsy"},
      {"drawing files, a library's name", "shapes.zsy", 1, "shapes.zpd"},
      {"all files, another extension", "notes.txt", 3, "notes.zpd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CZephDoc drawing;
    drawing.EnableUndo(0);
    Add(drawing, MakeLine(0, 0, 10, 10));
    // Cleared so that requests()[0] is this case's dialog.
    dialogs.Clear();
    zeph::FileDialogResult result;
    result.answer = zeph::kIdOk;
    result.path = PathOf(QStringLiteral("work/") + QLatin1String(c.typed));
    result.filterIndex = c.filter;
    dialogs.QueueResult(result);
    EXPECT_EQ(drawing.SaveDrawing(1), 1);
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].filterIndex, 1) << "a new drawing offers drawing files";
    EXPECT_EQ(drawing.GetFilePath(), PathOf(QStringLiteral("work/") + QLatin1String(c.saved)));
    EXPECT_TRUE(QFileInfo::exists(drawing.GetFilePath()));
  }
}

// A path ending in .zpk is saved under the same name with .zpd without any dialog, and nothing is
// written under the .zpk name.
TEST_F(SaveDrawingTest, BackupFileIsSavedAsADrawing) {
  doc.SetFilePath(PathOf("work/plan.zpk"));
  EXPECT_EQ(doc.SaveDrawing(0), 1);
  EXPECT_TRUE(dialogs.requests().empty());
  EXPECT_EQ(doc.GetFilePath(), PathOf("work/plan.zpd"));
  EXPECT_TRUE(QFileInfo::exists(PathOf("work/plan.zpd")));
  EXPECT_FALSE(QFileInfo::exists(PathOf("work/plan.zpk")));
}

// Saving under the drawing's own path leaves the title and the recent files as they were but still
// reports the save.
TEST_F(SaveDrawingTest, SameNameSavesWithoutTitleChange) {
  doc.SetFilePath(PathOf("work/plan.zpd"));
  EXPECT_EQ(doc.SaveDrawing(0), 1);
  EXPECT_EQ(titleHost.titles, 0);
  EXPECT_TRUE(TestRecentFiles().paths().isEmpty());
  EXPECT_EQ(TestStatusBar().text(), QStringLiteral("The drawing has been saved."));
}

// A drawing from the samples folder is saved under its own name into the current folder without a
// dialog, and the sample itself is untouched.
TEST_F(SaveDrawingTest, SampleIsSavedIntoTheCurrentFolder) {
  Put("samples/house.zpd", "sample");
  doc.SetFilePath(PathOf("samples/house.zpd"));
  EXPECT_EQ(doc.SaveDrawing(0), 1);
  EXPECT_TRUE(dialogs.requests().empty());
  EXPECT_EQ(doc.GetFilePath(), PathOf("work/house.zpd"));
  EXPECT_EQ(FileBytes(PathOf("samples/house.zpd")), QByteArray("sample"));
}

TEST_F(SaveDrawingTest, SampleAsksBeforeReplacingAFileOfTheCurrentFolder) {
  Put("samples/house.zpd", "sample");
  Put("work/house.zpd", "mine");
  doc.SetFilePath(PathOf("samples/house.zpd"));
  // Answering No to the question about replacing work/house.zpd.
  presenter.QueueAnswer(zeph::kIdNo);
  // The dialog then opens without a name; cancelled.
  EXPECT_EQ(doc.SaveDrawing(0), 0);
  ASSERT_EQ(presenter.shown().size(), 1u);
  EXPECT_TRUE(presenter.shown()[0].text.contains(QStringLiteral("house.zpd already exists")));
  ASSERT_EQ(dialogs.requests().size(), 1u);
  EXPECT_TRUE(dialogs.requests()[0].fileName.isEmpty());
  EXPECT_EQ(dialogs.requests()[0].initialFolder, PathOf("work"));
  EXPECT_EQ(FileBytes(PathOf("work/house.zpd")), QByteArray("mine"));
  EXPECT_EQ(doc.GetFilePath(), PathOf("samples/house.zpd"));
  EXPECT_EQ(doc.IsChanged(), 1);
}

// The first choice of other.zpd is declined, and the dialog comes again with an empty name. The
// second choice is accepted, so two questions are shown and the file is replaced.
TEST_F(SaveDrawingTest, ReplacingAnotherFileIsAskedFirst) {
  Put("work/other.zpd", "other");
  doc.SetFilePath(PathOf("work/plan.zpd"));
  Choose(PathOf("work/other.zpd"));
  presenter.QueueAnswer(zeph::kIdNo);
  Choose(PathOf("work/other.zpd"));
  presenter.QueueAnswer(zeph::kIdYes);
  EXPECT_EQ(doc.SaveDrawing(1), 1);
  ASSERT_EQ(dialogs.requests().size(), 2u);
  EXPECT_TRUE(dialogs.requests()[1].fileName.isEmpty());
  EXPECT_EQ(presenter.shown().size(), 2u);
  EXPECT_EQ(doc.GetFilePath(), PathOf("work/other.zpd"));
  EXPECT_TRUE(FileBytes(PathOf("work/other.zpd")).startsWith("Zephorin7"));
}

// A file of the chosen name that cannot be looked at is neither asked about nor replaced: the
// save stops with the error of the look-up, and the dialog comes again.
TEST_F(SaveDrawingTest, ANameThatCannotBeLookedAtIsNotReplacedWithoutAQuestion) {
  struct Case {
    int error;
    const char* message;
  };
  // Each look-up error gives its own message: EIO reports a disk fault, and EACCES gives the
  // general error.
  for (const Case& c : {Case{EIO, "There is a hardware fault with the disk"},
                        Case{EACCES, "Error - unable to save the file."}}) {
    SCOPED_TRACE(c.error);
    presenter.Clear();
    dialogs.Clear();
    Put("work/other.zpd", "other");
    doc.SetFilePath(PathOf("work/plan.zpd"));
    Choose(PathOf("work/other.zpd"));
    // The look-up of the chosen name is the first of the save.
    SetLookUpFaultForTest(1, c.error);
    EXPECT_EQ(doc.SaveDrawing(1), 0);
    // Reset so that later cases and tests look up files normally.
    SetLookUpFaultForTest(0, 0);
    ASSERT_EQ(presenter.shown().size(), 1u);
    // The message begins with the chosen path and ends with the error's text.
    EXPECT_TRUE(presenter.shown()[0].text.startsWith(PathOf("work/other.zpd")));
    EXPECT_TRUE(presenter.shown()[0].text.endsWith(QString::fromLatin1(c.message)))
        << presenter.shown()[0].text.toStdString();
    ASSERT_EQ(dialogs.requests().size(), 2u);
    // The dialog comes again with the chosen name filled in. No answer is queued for it, so it is
    // cancelled and the save answers 0.
    EXPECT_EQ(dialogs.requests()[1].fileName, QStringLiteral("other.zpd"));
    EXPECT_EQ(FileBytes(PathOf("work/other.zpd")), QByteArray("other"));
    EXPECT_EQ(FolderEntries(PathOf("work")), QStringList{"other.zpd"});
    EXPECT_EQ(doc.GetFilePath(), PathOf("work/plan.zpd"));
  }
}

// A read-only file makes the save fail. The error names the file as read only, the dialog then
// opens with its name, and it is cancelled, leaving the path, the changed flag and the bytes as
// they were.
TEST_F(SaveDrawingTest, FailureShowsTheErrorAndTheDialogAgain) {
  const QString locked = Put("work/locked.zpd", "locked");
  ::chmod(QFile::encodeName(locked).constData(), 0444);
  doc.SetFilePath(locked);
  doc.MarkChanged();
  // The first save fails; the dialog that follows is cancelled.
  EXPECT_EQ(doc.SaveDrawing(0), 0);
  ASSERT_EQ(presenter.shown().size(), 1u);
  EXPECT_TRUE(presenter.shown()[0].text.contains(QStringLiteral("read only")));
  ASSERT_EQ(dialogs.requests().size(), 1u);
  EXPECT_EQ(dialogs.requests()[0].fileName, QStringLiteral("locked.zpd"));
  EXPECT_EQ(doc.GetFilePath(), locked);
  EXPECT_EQ(doc.IsChanged(), 1);
  EXPECT_EQ(FileBytes(locked), QByteArray("locked"));
  ::chmod(QFile::encodeName(locked).constData(), 0644);
}

TEST_F(SaveDrawingTest, TooManyItemsIsShownLikeAnyFileError) {
  doc.EnableUndo(0);
  // The fixture already holds one line, so adding kDrawingFileSectionLimit + 1 lines makes one
  // more than that: the message expects 65537 lines.
  for (int i = 0; i <= kDrawingFileSectionLimit; ++i) {
    DrawItemPtr line = MakeLine(i % 1000 * 10, i / 1000 * 10, i % 1000 * 10 + 5, i / 1000 * 10);
    doc.AddItem(line);
  }
  doc.SetFilePath(PathOf("work/big.zpd"));
  EXPECT_EQ(doc.SaveDrawing(0), 0);
  ASSERT_EQ(presenter.shown().size(), 1u);
  EXPECT_TRUE(presenter.shown()[0].text.contains(QStringLiteral("65537 lines")))
      << presenter.shown()[0].text.toStdString();
  // The refusal happens before any file is created.
  EXPECT_FALSE(QFileInfo::exists(PathOf("work/big.zpd")));
}

}  // namespace
