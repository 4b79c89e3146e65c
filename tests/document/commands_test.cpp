// The document's menu commands and the save question.
#include <QDir>
#include <QFile>
#include <QStringList>
#include <functional>

#include "common/platformdoubles.h"
#include "common/testdoubles.h"
#include "drawingfile_fixture.h"
#include "platform/filedialogs.h"
#include "support/datafolders.h"
#include "support/files.h"
#include "support/uiutil.h"

namespace {

// Keeps every path passed to Add, in order, so a test can check that only successful opens reach
// the recent-file list.
class CRecentFiles final : public IRecentFileList {
 public:
  void Add(const QString& path) override { paths.append(path); }
  QStringList paths;
};

// Records every host call the document makes: counters for each kind, plus an ordered log of
// refreshes and resets tagged with how many messages had been shown by then. viewCode is what the
// document reads as the active view (tests use 0 for the editing view, 1 for the start screen).
class CommandHost final : public IDocumentHost {
 public:
  int cancelled = 0;
  int shown = 0;
  int reset = 0;
  int refreshed = 0;
  int viewCode = 1;
  // Returned as the dictionary dialog's result.
  int dictionaryAnswer = 1;
  // The last word list handed to the dictionary dialog, so a test can check it is the drawing's
  // own.
  CDocDict* dictionaryShown = nullptr;
  // What ending the editing operation does to the drawing (a text committed, a drag taken
  // back), besides counting.
  std::function<void()> onCancel;
  void CancelEditing() override {
    ++cancelled;
    if (onCancel) onCancel();
  }
  // What the screen was given, in order, with the messages shown by then.
  std::function<int()> messagesShown = [] { return 0; };
  QStringList events;
  void RefreshDrawing() override {
    ++refreshed;
    events << QStringLiteral("refresh after %1 messages").arg(messagesShown());
  }
  int GetActiveViewCode() const override { return viewCode; }
  void ShowEditingView() override { ++shown; }
  void ResetEditingView() override {
    ++reset;
    events << QStringLiteral("reset after %1 messages").arg(messagesShown());
  }
  int ShowDictionaryDialog(CDocDict* list) override {
    dictionaryShown = list;
    return dictionaryAnswer;
  }
};

class CommandsTest : public DrawingFileTest {
 protected:
  // Installs the host, the scripted dialogs and the recent list, and remembers drive 0's current
  // folder, because choosing a file in a dialog moves the current folder and later tests must
  // start from the same place.
  void SetUp() override {
    DrawingFileTest::SetUp();
    SetDocumentHost(&commandHost);
    zeph::SetFileDialogs(&dialogs);
    SetRecentFileList(&recent);
    GetCurrentFolderOfDrive(0, m_startFolder);
  }
  // Undoes SetUp and also clears g_samplesFolder, which one test sets to get the samples button.
  void TearDown() override {
    SetCurrentFolder(m_startFolder);
    SetRecentFileList(nullptr);
    zeph::SetFileDialogs(nullptr);
    g_samplesFolder.clear();
    DrawingFileTest::TearDown();
  }

  // A saved drawing with one line, at path.
  void MakeSaved(CZephDoc& doc, const QString& path) {
    // SetFilePath and ClearChanged after the write make the drawing look freshly loaded: tied to
    // path and unchanged, so a later question depends only on what the test does next.
    Add(doc, MakeLine(0, 0, 1000, 0));
    doc.WriteDrawingFile(path);
    ASSERT_EQ(g_fileStatus, kFileOk);
    doc.SetFilePath(path);
    doc.ClearChanged();
  }

  // A dialog result as if the user had picked path and pressed OK.
  static zeph::FileDialogResult Chosen(const QString& path) {
    zeph::FileDialogResult result;
    result.answer = zeph::kIdOk;
    result.path = path;
    return result;
  }

  CommandHost commandHost;
  zeph::CScriptedFileDialogs dialogs;
  CRecentFiles recent;
  QString m_startFolder;
};

// Each row builds a freshly saved drawing, puts it in one state, queues the expected answer and
// checks the return value, whether the question appeared, and whether the file's bytes changed. A
// word added to the drawing's word list counts as a change just like an added line.
TEST_F(CommandsTest, SaveQuestionMatrix) {
  enum State { kUnchanged, kChanged, kWordAdded };
  const struct {
    State state;
    int answer;  // 0: no question expected
    int result;
    bool saved;
  } cases[] = {
      {kUnchanged, 0, 1, false},
      {kChanged, zeph::kIdYes, 1, true},
      {kChanged, zeph::kIdNo, 1, false},
      {kChanged, zeph::kIdCancel, 0, false},
      {kWordAdded, zeph::kIdYes, 1, true},
      {kWordAdded, zeph::kIdNo, 1, false},
      {kWordAdded, zeph::kIdCancel, 0, false},
  };
  // Gives the drawing a word list, so GetDocDict has somewhere to add the word in the kWordAdded
  // rows.
  StartSpellChecker();
  int n = 0;
  for (const auto& c : cases) {
    presenter.Clear();
    CZephDoc doc;
    // A separate file per row, so the byte comparison is against this row's own save (plan1.zpd,
    // plan2.zpd, and so on).
    const QString path = PathOf(QStringLiteral("plan%1.zpd").arg(++n));
    MakeSaved(doc, path);
    const QByteArray before = FileBytes(path);
    if (c.state == kChanged) Add(doc, MakeLine(0, 0, 0, 500));
    if (c.state == kWordAdded) doc.GetDocDict()->AddWord(QStringLiteral("GAZEBO"));
    // The Save command is enabled exactly when the drawing differs from its file: 0 for
    // kUnchanged, 1 otherwise.
    EXPECT_EQ(doc.OnUpdateFileSave(), c.state == kUnchanged ? 0 : 1) << n;
    if (c.answer != 0) presenter.QueueAnswer(c.answer);
    // commandHost lives across rows, so the count of ended operations is measured from this
    // baseline.
    const int cancelledBefore = commandHost.cancelled;
    EXPECT_EQ(doc.QuerySaveModified(), c.result) << n;
    EXPECT_EQ(presenter.shown().size(), c.answer != 0 ? 1u : 0u) << n;
    if (c.answer != 0) {
      EXPECT_EQ(presenter.shown()[0].text, QStringLiteral("Do you want to save the drawing?"));
    }
    EXPECT_EQ(FileBytes(path) != before, c.saved) << n;
    // Asked or not, answered Cancel or not, the editing operation has ended.
    EXPECT_EQ(commandHost.cancelled - cancelledBefore, 1) << n;
  }
}

// The editing operation ends before the question: a text it commits makes an unchanged drawing
// changed, is asked about, and is in the file Yes saves; a drag it takes back leaves an
// unchanged drawing unchanged, with nothing asked. Cancel leaves the operation ended.
TEST_F(CommandsTest, TheQuestionJudgesTheDrawingTheEditingOperationLeaves) {
  // itemsInFile is what a fresh read of the file finds: the committed text adds a second item, but
  // only Yes writes it; No and Cancel leave the single saved line.
  enum Ending { kTextCommitted, kChangeTakenBack };
  const struct {
    Ending ending;
    int answer;  // 0: no question expected
    int result;
    int itemsInFile;
  } cases[] = {
      {kTextCommitted, zeph::kIdYes, 1, 2},
      {kTextCommitted, zeph::kIdNo, 1, 1},
      {kTextCommitted, zeph::kIdCancel, 0, 1},
      {kChangeTakenBack, 0, 1, 1},
  };
  int n = 0;
  for (const auto& c : cases) {
    presenter.Clear();
    CZephDoc doc;
    const QString path = PathOf(QStringLiteral("left%1.zpd").arg(++n));
    MakeSaved(doc, path);
    if (c.ending == kTextCommitted) {
      // Ending the operation adds an item, so a drawing that was unchanged when the question
      // started is changed by the time it is judged.
      commandHost.onCancel = [&doc] { Add(doc, MakeLine(0, 0, 0, 500)); };
    } else {
      // A drag under way: its step holds the half-made move, which ending it takes back.
      doc.SetUndoGroup(1);
      // Inside an open undo group the moved item marks the drawing changed before the question is
      // asked.
      doc.GetItem(0)->MoveBy(7000, 0);
      ASSERT_EQ(doc.IsChanged(), 1);
      // Ending the drag takes back the open step and closes the group, returning the drawing to
      // its saved state, so nothing is asked and the result is 1.
      commandHost.onCancel = [&doc] {
        doc.TakeBackOpenStep(nullptr, nullptr);
        doc.SetUndoGroup(0);
      };
    }
    if (c.answer != 0) presenter.QueueAnswer(c.answer);
    EXPECT_EQ(doc.QuerySaveModified(), c.result) << n;
    // The lambda captures this iteration's doc, which goes out of scope at the end of the loop, so
    // it must not outlive the row.
    commandHost.onCancel = nullptr;
    EXPECT_EQ(presenter.shown().size(), c.answer != 0 ? 1u : 0u) << n;
    CZephDoc reread;
    reread.ReadDrawingFile(path, 0);
    EXPECT_EQ(reread.GetItemCount(), c.itemsInFile) << n;
    // Whatever the answer, the drawing keeps the committed item (2); the taken-back move leaves
    // the single line (1).
    EXPECT_EQ(doc.GetItemCount(), c.ending == kTextCommitted ? 2 : 1) << n;
  }
}

// Cancel keeps the items and does not show the editing view. No discards the drawing, resets the
// real-world scale from 20 back to 1.0, and shows the view once.
TEST_F(CommandsTest, NewOnAChangedDrawingCancelledKeepsEverything) {
  CZephDoc doc;
  Add(doc, MakeLine(0, 0, 1000, 0));
  presenter.QueueAnswer(zeph::kIdCancel);
  doc.OnFileNew();
  EXPECT_EQ(doc.GetItemCount(), 1);
  EXPECT_EQ(commandHost.shown, 0);
  presenter.QueueAnswer(zeph::kIdNo);
  doc.SetRealWorldScale(20.0);
  doc.OnFileNew();
  EXPECT_EQ(doc.GetItemCount(), 0);
  EXPECT_EQ(doc.GetRealWorldScale(), 1.0);  // a new drawing's defaults
  EXPECT_EQ(commandHost.shown, 1);
}

// Wipe empties the drawing and forgets its path, but the scales set here, 50 and 20, survive. The
// screen is refreshed once.
TEST_F(CommandsTest, WipeEmptiesTheDrawingButKeepsItsScales) {
  CZephDoc doc;
  MakeSaved(doc, PathOf(QStringLiteral("wipe.zpd")));
  doc.SetRealWorldScale(50.0);
  doc.SetPrintingScale(20.0);
  doc.ClearChanged();
  doc.OnEditWipe();
  EXPECT_EQ(doc.GetItemCount(), 0);
  EXPECT_TRUE(doc.GetFilePath().isEmpty());
  EXPECT_EQ(doc.GetRealWorldScale(), 50.0);
  EXPECT_EQ(doc.GetPrintingScale(), 20.0);
  EXPECT_EQ(commandHost.refreshed, 1);
}

TEST_F(CommandsTest, OpenCancelledInTheFirstDialogChangesNothing) {
  CZephDoc doc;
  Add(doc, MakeLine(0, 0, 1000, 0));
  doc.ClearChanged();
  // No result is queued, so the first dialog comes back without a chosen file.
  doc.OnFileOpen();
  ASSERT_EQ(dialogs.requests().size(), 1u);
  EXPECT_EQ(dialogs.requests()[0].title, QStringLiteral("Loading a drawing file"));
  EXPECT_EQ(dialogs.requests()[0].defaultExtension, QStringLiteral("zpd"));
  EXPECT_FALSE(dialogs.requests()[0].samplesButton);
  EXPECT_EQ(doc.GetItemCount(), 1);
  EXPECT_EQ(commandHost.shown + commandHost.reset, 0);
}

TEST_F(CommandsTest, SamplesButtonOpensTheSecondDialogAndKeepsTheCurrentFolder) {
  // A samples folder holding one saved drawing makes the first dialog offer a samples button.
  ASSERT_TRUE(QDir().mkpath(PathOf(QStringLiteral("samples"))));
  g_samplesFolder = PathOf(QStringLiteral("samples"));
  const QString sample = PathOf(QStringLiteral("samples/house.zpd"));
  {
    CZephDoc source;
    MakeSaved(source, sample);
  }
  QString before;
  GetCurrentFolderOfDrive(0, before);
  zeph::FileDialogResult samples;
  // Cancel together with samplesChosen is how the first dialog reports the samples button; the
  // document then asks a second dialog, which starts in g_samplesFolder.
  samples.answer = zeph::kIdCancel;
  samples.samplesChosen = true;
  dialogs.QueueResult(samples);
  dialogs.QueueResult(Chosen(sample));
  // The chooser of the second dialog may change the process's folder; it is put back.
  CZephDoc doc;
  // The editing view is already active, so loading resets it rather than showing it.
  commandHost.viewCode = 0;
  doc.OnFileOpen();
  ASSERT_EQ(dialogs.requests().size(), 2u);
  EXPECT_TRUE(dialogs.requests()[0].samplesButton);
  EXPECT_EQ(dialogs.requests()[1].title, QStringLiteral("Loading a sample drawing file"));
  EXPECT_EQ(dialogs.requests()[1].initialFolder, g_samplesFolder);
  EXPECT_FALSE(dialogs.requests()[1].samplesButton);
  EXPECT_EQ(doc.GetItemCount(), 1);
  EXPECT_EQ(commandHost.reset, 1);  // the editing view was already shown
  QString after;
  GetCurrentFolderOfDrive(0, after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(recent.paths, QStringList{sample});
  EXPECT_EQ(TestStatusBar().text(), QStringLiteral("The drawing has been loaded."));
}

// The file has the right extension but foreign contents. The read fails with one message naming
// the file, nothing goes on the recent list, and the status bar does not claim a load.
TEST_F(CommandsTest, AFailedOpenIsNeverAnnouncedAsLoaded) {
  const QString foreign = Put(QStringLiteral("letter.zpd"), QByteArray("Dear pupils,\r\n"));
  CZephDoc doc;
  dialogs.QueueResult(Chosen(foreign));
  EXPECT_EQ(doc.ChooseAndOpenFile(), 0);
  EXPECT_NE(g_fileStatus, kFileOk);
  ASSERT_EQ(presenter.shown().size(), 1u);  // the file-error message naming the file
  EXPECT_TRUE(presenter.shown()[0].text.contains(QStringLiteral("letter.zpd")));
  EXPECT_TRUE(recent.paths.isEmpty());
  EXPECT_NE(TestStatusBar().text(), QStringLiteral("The drawing has been loaded."));

  ResetFileStatus();
  // A path that does not exist also makes OpenFile return 0 and adds nothing to the recent list.
  EXPECT_EQ(doc.OpenFile(PathOf(QStringLiteral("missing.zpd"))), 0);
  EXPECT_TRUE(recent.paths.isEmpty());
}

// A file chosen in the dialog makes its folder current: the next Open or Add starts there.
TEST_F(CommandsTest, EachDialogStartsInTheFolderOfTheFileChosenLast) {
  QStringList paths;
  // Three folders, one nested in another, each with its own plan.zpd.
  for (const char* folder : {"maths", "art", "art/old"}) {
    ASSERT_TRUE(QDir().mkpath(PathOf(QString::fromLatin1(folder))));
    paths << PathOf(QStringLiteral("%1/plan.zpd").arg(QString::fromLatin1(folder)));
    CZephDoc source;
    MakeSaved(source, paths.back());
  }
  QString start;
  GetCurrentFolderOfDrive(0, start);
  CZephDoc doc;
  dialogs.QueueResult(Chosen(paths[0]));
  doc.OnFileOpen();
  dialogs.QueueResult(Chosen(paths[1]));
  doc.OnFileOpen();
  dialogs.QueueResult(Chosen(paths[2]));
  doc.OnFileAdd();
  dialogs.QueueResult(zeph::FileDialogResult{});  // cancelled: the folder stays
  doc.OnFileAdd();
  dialogs.QueueResult(zeph::FileDialogResult{});
  doc.OnFileOpen();
  QStringList started;
  // The start folders run: the original folder, then maths after the first Open, art after the
  // second, and art/old after the Add. The two cancelled dialogs both start in art/old because a
  // cancel leaves the folder where it was.
  for (const zeph::FileDialogRequest& request : dialogs.requests()) started << request.initialFolder;
  const QString old = PathOf(QStringLiteral("art/old"));
  EXPECT_EQ(started, (QStringList{start, PathOf(QStringLiteral("maths")), PathOf(QStringLiteral("art")),
                                  old, old}));
}

// The status bar said the drawing before was loaded; a file that fails says nothing there.
TEST_F(CommandsTest, AFailedReadClearsWhatTheStatusBarSaidOfTheDrawingBefore) {
  const QString good = PathOf(QStringLiteral("good.zpd"));
  {
    CZephDoc source;
    MakeSaved(source, good);
  }
  const QString foreign = Put(QStringLiteral("letter.zpd"), QByteArray("Dear pupils,\r\n"));
  CZephDoc doc;
  // The same drawing goes through Open, then Add. Each round first reads the good file, so the
  // status bar has something to clear.
  for (const bool add : {false, true}) {
    SCOPED_TRACE(add ? "add" : "open");
    // The previous round's failed read left g_fileStatus set, so it is reset before the good file
    // is read.
    g_fileStatus = kFileOk;
    ASSERT_NE(doc.OpenFile(good), 0);
    ASSERT_EQ(TestStatusBar().text(), QStringLiteral("The drawing has been loaded."));
    dialogs.QueueResult(Chosen(foreign));
    add ? doc.OnFileAdd() : doc.OnFileOpen();
    EXPECT_NE(g_fileStatus, kFileOk);
    EXPECT_EQ(TestStatusBar().text(), QString());
  }
}

TEST_F(CommandsTest, AddInsertsIntoTheOpenDrawingAndRefreshes) {
  const QString other = PathOf(QStringLiteral("other.zpd"));
  {
    CZephDoc source;
    MakeSaved(source, other);
  }
  CZephDoc doc;
  Add(doc, MakeCircle(0, 0, 500));
  dialogs.QueueResult(Chosen(other));
  doc.OnFileAdd();
  ASSERT_EQ(dialogs.requests().size(), 1u);
  EXPECT_EQ(dialogs.requests()[0].title, QStringLiteral("Adding a drawing file"));
  EXPECT_EQ(doc.GetItemCount(), 2);
  EXPECT_EQ(commandHost.refreshed, 1);
  doc.Undo(nullptr, nullptr, 1);  // one step
  EXPECT_EQ(doc.GetItemCount(), 1);
}

TEST_F(CommandsTest, WhatAFailedReadLeftIsShownBeforeItsMessage) {
  const QString source = PathOf(QStringLiteral("two.zpd"));
  {
    CZephDoc saved;
    Add(saved, MakeLine(0, 0, 1000, 0));
    Add(saved, MakeLine(0, 500, 1000, 500));
    saved.WriteDrawingFile(source);
    ASSERT_EQ(g_fileStatus, kFileOk);
  }
  // Cut off after the first line's record.
  QFile file(source);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = file.readAll().split('\n');
  file.close();
  const QString cut = Put(QStringLiteral("cut.zpd"), lines.mid(0, 30).join('\n') + '\n');
  // Events now record how many messages had been shown when each refresh or reset happened.
  commandHost.messagesShown = [this] { return static_cast<int>(presenter.shown().size()); };

  // Opened from the editing view: the view shows the drawing read so far, then the message.
  commandHost.viewCode = 0;
  CZephDoc doc;
  Add(doc, MakeCircle(0, 0, 500));
  // Unchanged, so Open asks no save question and the only message is the read error.
  doc.ClearChanged();
  dialogs.QueueResult(Chosen(cut));
  doc.OnFileOpen();
  EXPECT_EQ(g_fileStatus, kFileEndedTooSoon);
  EXPECT_EQ(doc.GetItemCount(), 1);
  ASSERT_EQ(presenter.shown().size(), 1u);
  ASSERT_FALSE(commandHost.events.isEmpty());
  // The reset is logged after 0 messages, so the part read before the cut is on screen before the
  // error appears.
  EXPECT_EQ(commandHost.events.front(), QStringLiteral("reset after 0 messages"));

  // Added: the items taken are drawn before the message.
  ResetFileStatus();
  commandHost.events.clear();
  dialogs.QueueResult(Chosen(cut));
  doc.OnFileAdd();
  // Add takes the item read before the cut, 1 plus 1 giving 2. Its refresh is logged after 1
  // message, the Open's, so it precedes this read's own message.
  EXPECT_EQ(doc.GetItemCount(), 2);
  ASSERT_EQ(presenter.shown().size(), 2u);
  EXPECT_EQ(commandHost.events, QStringList{QStringLiteral("refresh after 1 messages")});

  // From the start screen nothing of the drawing shows: the view is shown after the message.
  ResetFileStatus();
  commandHost.events.clear();
  // From the start screen no reset or refresh is logged; the editing view is shown once instead.
  commandHost.viewCode = 1;
  doc.ClearChanged();
  dialogs.QueueResult(Chosen(cut));
  doc.OnFileOpen();
  EXPECT_TRUE(commandHost.events.isEmpty()) << commandHost.events.join(u'|').toStdString();
  EXPECT_EQ(commandHost.shown, 1);
}

// Without a spell checker the command is disabled (0), and invoking it anyway shows an
// out-of-memory message. With one, the drawing's own word list goes to the dialog and no further
// message is added.
TEST_F(CommandsTest, DictionaryCommandNeedsAWordList) {
  CZephDoc withoutChecker;
  EXPECT_EQ(withoutChecker.OnUpdateEditDictionary(), 0);
  withoutChecker.OnEditDictionary();
  ASSERT_EQ(presenter.shown().size(), 1u);
  EXPECT_TRUE(presenter.shown()[0].text.startsWith(QStringLiteral("There is not enough memory")));

  StartSpellChecker();
  CZephDoc doc;
  EXPECT_EQ(doc.OnUpdateEditDictionary(), 1);
  doc.OnEditDictionary();
  EXPECT_EQ(commandHost.dictionaryShown, doc.GetDocDict());
  EXPECT_EQ(presenter.shown().size(), 1u);
}

TEST_F(CommandsTest, PastedPicturesAreNeitherSavedNorTakenFromAFile) {
  const QString path = PathOf(QStringLiteral("pasted.zpd"));
  CZephDoc doc;
  Add(doc, MakeLine(0, 0, 1000, 0));
  doc.SetFilePath(path);
  // A picture path in this form marks a pasted picture. Saving warns once but still completes with
  // kFileOk.
  doc.SetPicturePath(QStringLiteral(">3"));
  EXPECT_EQ(doc.SaveDrawing(0), 1);  // the save goes on, with a warning
  ASSERT_EQ(presenter.shown().size(), 1u);
  EXPECT_EQ(g_fileStatus, kFileOk);

  CZephDoc reopened;
  // The reopened drawing has its line but no picture path, so the pasted picture was neither
  // written nor read back.
  EXPECT_EQ(reopened.OpenFile(path), 1);
  EXPECT_TRUE(reopened.GetPicturePath().isEmpty());
  EXPECT_EQ(reopened.GetItemCount(), 1);
}

}  // namespace
