// Menus, dialogs and the screen as a person meets them: the File menu's letters lead to one
// entry each (Alt+F, D adds a drawing); Copy, like Wipe and Print, waits for a drawing with items;
// the wheel scrolls the hatch chooser; each Open starts in the folder of the file opened
// before; a file that fails to open leaves no word of the drawing before in the status bar;
// the property sheets' buttons are plain; and what erasing leaves on the screen is what a
// redraw shows.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <map>

#include "app/valuedialogs.h"
#include "editor/showdrawing.h"
#include "program/program_fixture.h"
#include "support/files.h"
#include "support/options.h"
#include "support/sharedconfig.h"

namespace zeph::testing {
namespace {

class MenusAndScreenTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(m_folder.isValid());
    m_startFolder = QDir::currentPath();
  }
  void TearDown() override {
    if (!m_startFolder.isEmpty()) QDir::setCurrent(m_startFolder);
    ProgramTest::TearDown();
  }

  // A copy of a drawing every version test reads, under the test's folder.
  QString PutDrawing(const QString& name) {
    const QString path = m_folder.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(QStringLiteral(ZEPH_SOURCE_DIR "/../tests/data/drawings/zephorin7.zpd"),
                            path));
    return path;
  }

  bool Enabled(int id) {
    Frame().Commands().UpdateActions();
    QAction* action = Frame().Commands().Action(id);
    return action != nullptr && action->isEnabled();
  }

  QTemporaryDir m_folder;
  QString m_startFolder;
};

TEST_F(MenusAndScreenTest, KeysTypedForTheNameAtTheFirstStartAskForNoHelp) {
  // A first start: the person types a name and Enter, then Enter again and the name's first
  // letter, which come just after the start screen has appeared with "Tell me" focused.
  PrepareProgram();
  m_person.Expect(QStringLiteral("the user's name"), [this](QWidget& window) {
    CPerson::TypeInto(window, 0, QStringLiteral("Tester"));
    // They reach the main window's focus as soon as the program reads its input again.
    QTimer::singleShot(0, [this] {
      QWidget* focus = Frame().focusWidget();
      ASSERT_NE(focus, nullptr);
      QTest::keyClick(focus, Qt::Key_Return);
      QTest::keyClick(focus, Qt::Key_T);
    });
    KeyOnFocus(Qt::Key_Return);
  });
  m_app = std::make_unique<CZephApp>();
  m_app->InitInstance(QString());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
  Settle(50);
  ASSERT_EQ(m_person.Waiting(), 0) << "the name was not asked for";
  EXPECT_EQ(g_userName, QStringLiteral("Tester"));
  EXPECT_TRUE(m_person.SeenWindows().size() == 1) << "a window opened at the start";
  // A person who looks at the start screen and asks for help is told there is none here.
  QTest::qWait(QGuiApplication::styleHints()->keyboardInputInterval() + 50);
  m_person.Expect(QStringLiteral("the help box"), [](QWidget& window) {
    CPerson::Press(window, QStringLiteral("OK"));
  });
  KeyOnFocus(Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
  ASSERT_NE(m_person.LastSeen(), nullptr);
  EXPECT_EQ(m_person.LastSeen()->text,
            QStringLiteral("Sorry - the help system is not available.\n\n"
                           "Please contact Corvelle Software."));
}

TEST_F(MenusAndScreenTest, ANameTypedToItsLimitKeepsNoHalfCharacterOnDisk) {
  // 35 letters and a character of two units: the 36 units hold no room for all of it.
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678");
  const QString smile = QString::fromUtf16(u"\U0001F600");
  PrepareProgram();
  m_person.Expect(QStringLiteral("the user's name"), [&](QWidget& window) {
    CPerson::TypeInto(window, 0, letters);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, smile);
    QApplication::sendEvent(focus, &press);
    for (QCheckBox* box : window.findChildren<QCheckBox*>()) {
      if (box->isEnabled() && !box->isChecked()) box->click();
    }
    CPerson::Press(window, QStringLiteral("OK"));
  });
  m_app = std::make_unique<CZephApp>();
  m_app->InitInstance(QString());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
  Settle(50);
  ASSERT_EQ(m_person.Waiting(), 0) << "the name was not asked for";
  EXPECT_EQ(g_userName, letters);
  // Read back from the settings as the next start reads it.
  ASSERT_EQ(g_userNameKept, 1);
  g_userName.clear();
  ReadUserName();
  EXPECT_EQ(g_userName, letters);
}

TEST_F(MenusAndScreenTest, EachFileMenuLetterLeadsToOneEntryAndAltFDAdds) {
  StartProgram();
  CreateDrawing();
  QMenu* file = nullptr;
  for (QAction* menuAction : Frame().menuBar()->actions()) {
    if (menuAction->text() == QStringLiteral("&File")) file = menuAction->menu();
  }
  ASSERT_NE(file, nullptr);
  std::map<QChar, QString> letters;
  for (QAction* action : file->actions()) {
    const QString text = action->text().section(u'\t', 0, 0);
    const qsizetype amp = text.indexOf(u'&');
    if (action->isSeparator() || amp < 0 || amp + 1 >= text.size()) continue;
    const auto [at, added] = letters.emplace(text[amp + 1].toLower(), text);
    EXPECT_TRUE(added) << "\"" << text.toStdString() << "\" and \"" << at->second.toStdString()
                       << "\" share a letter";
  }

  QString title;
  m_person.Expect(QStringLiteral("the file to add"), [&title](QWidget& window) {
    title = window.windowTitle();
    CPerson::Press(window, QStringLiteral("Cancel"));
  });
  KeyOnFocus(Qt::Key_F, Qt::AltModifier);
  Settle();
  QWidget* fileMenu = QApplication::activePopupWidget();
  ASSERT_NE(fileMenu, nullptr) << "Alt+F opened no menu";
  QTest::keyClick(fileMenu, Qt::Key_D);
  EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
  Settle();
  EXPECT_EQ(title, QStringLiteral("Adding a drawing file"));
}

TEST_F(MenusAndScreenTest, CopyLikeWipeAndPrintWaitsForItems) {
  StartProgram();
  CreateDrawing();
  const struct {
    const char* name;
    int id;
  } commands[] = {{"Copy", cmd::kEditCopy}, {"Wipe", cmd::kEditWipe}, {"Print", cmd::kFilePrint}};
  for (const auto& c : commands) EXPECT_FALSE(Enabled(c.id)) << c.name << " on an empty drawing";
  ASSERT_NE(DrawLine({100, 200}, {300, 200}), nullptr);
  for (const auto& c : commands) EXPECT_TRUE(Enabled(c.id)) << c.name << " with a line";
}

TEST_F(MenusAndScreenTest, TheWheelScrollsTheHatchChooser) {
  StartProgram();
  CreateDrawing();
  DrawRectangle({480, 260}, {600, 340});
  PickTool(kToolFill);
  ChooseInList(10, QStringLiteral("Hatch"));
  int moved = 0;
  int originMoved = 0;
  m_person.Expect(QStringLiteral("the hatch chooser"), [&](QWidget& window) {
    auto* dialog = qobject_cast<CChooseHatchDialog*>(&window);
    ASSERT_NE(dialog, nullptr) << window.windowTitle().toStdString();
    CShowDrawing* preview = dialog->GetPreview();
    ASSERT_NE(preview, nullptr);
    Settle();
    QScrollBar* bar = preview->GetVerticalBar();
    ASSERT_TRUE(bar->isVisible()) << "the samples fit: nothing to scroll";
    const int value = bar->value();
    const int originY = preview->GetMapping().originY;
    const QPointF at(preview->width() / 2.0, preview->height() / 2.0);
    QWheelEvent turn(at, preview->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(preview, &turn);
    Settle();
    moved = bar->value() - value;
    originMoved = originY - preview->GetMapping().originY;
    CPerson::Press(window, QStringLiteral("Cancel"));
  });
  Click({540, 300});
  EXPECT_EQ(m_person.Waiting(), 0);
  EXPECT_EQ(moved, QApplication::wheelScrollLines()) << "bar steps for one notch";
  EXPECT_GT(originMoved, 0) << "the samples move up";
}

TEST_F(MenusAndScreenTest, EachOpenStartsInTheFolderOfTheFileOpenedBefore) {
  StartProgram();
  CreateDrawing();
  const QString maths = PutDrawing(QStringLiteral("maths/plan.zpd"));
  const QString art = PutDrawing(QStringLiteral("art/plan.zpd"));
  QStringList started;
  const auto open = [&](const QString& path) {
    m_person.Expect(QStringLiteral("the file to open"), [&started, path](QWidget& window) {
      auto* dialog = qobject_cast<QFileDialog*>(&window);
      started << (dialog != nullptr ? dialog->directory().absolutePath() : QString());
      if (path.isEmpty()) {
        CPerson::Press(window, QStringLiteral("Cancel"));
      } else {
        ChooseFile(window, path);
      }
    });
    KeyOnFocus(Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
    Settle(50);
  };
  open(maths);
  open(art);
  open(QString());
  ASSERT_EQ(started.size(), 3);
  EXPECT_EQ(started[1], QFileInfo(maths).absolutePath());
  EXPECT_EQ(started[2], QFileInfo(art).absolutePath());
}

TEST_F(MenusAndScreenTest, AFailedOpenSaysNothingOfTheDrawingBefore) {
  StartProgram();
  CreateDrawing();
  const QString good = PutDrawing(QStringLiteral("good.zpd"));
  m_person.Expect(QStringLiteral("the file to open"),
                  [good](QWidget& window) { ChooseFile(window, good); });
  KeyOnFocus(Qt::Key_O, Qt::ControlModifier);
  Settle(50);
  ASSERT_EQ(Frame().GetStatusText(), QStringLiteral("The drawing has been loaded."));

  const QString bad = m_folder.filePath(QStringLiteral("diary.zpd"));
  QFile diary(bad);
  ASSERT_TRUE(diary.open(QIODevice::WriteOnly));
  diary.write("Dear diary,\ntoday I drew.\n");
  diary.close();
  m_person.Expect(QStringLiteral("the file to open"),
                  [bad](QWidget& window) { ChooseFile(window, bad); });
  QString statusBehindTheMessage;
  m_person.Expect(QStringLiteral("the file's error"), [&](QWidget& window) {
    EXPECT_NE(qobject_cast<QMessageBox*>(&window), nullptr);
    statusBehindTheMessage = Frame().GetStatusText();
    CPerson::Press(window, QStringLiteral("OK"));
  });
  KeyOnFocus(Qt::Key_O, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
  Settle(50);
  EXPECT_EQ(statusBehindTheMessage, QString());
  EXPECT_EQ(Frame().GetStatusText(), QString());
}

// What the status bar says of the drawing (saved, loaded, copied) goes as soon as the drawing
// changes: a new drawing, a wiped one, or the first thing drawn after it. Other words stay.
TEST_F(MenusAndScreenTest, WhatTheStatusBarSaysOfTheDrawingGoesWhenTheDrawingChanges) {
  StartProgram();
  CreateDrawing();
  const QString saved = QStringLiteral("The drawing has been saved.");
  DrawLine({200, 200}, {400, 200});
  const QString path = m_folder.filePath(QStringLiteral("first.zpd"));
  m_person.Expect(QStringLiteral("the file's name"),
                  [path](QWidget& window) { ChooseFile(window, path); });
  KeyOnFocus(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
  Settle(50);
  ASSERT_EQ(Frame().GetStatusText(), saved);
  // The preview looks at the drawing without changing it.
  ASSERT_TRUE(Frame().RunCommand(cmd::kFilePreview));
  Settle(100);
  ASSERT_NE(Frame().GetPreviewWidget(), nullptr);
  Frame().EndPreview();
  Settle(50);
  EXPECT_EQ(Frame().GetStatusText(), saved);

  KeyOnFocus(Qt::Key_N, Qt::ControlModifier);
  Settle(50);
  EXPECT_EQ(Doc().GetFilePath(), QString());
  EXPECT_EQ(Frame().GetStatusText(), QString()) << "a new drawing keeps the last one's words";
  DrawLine({200, 300}, {400, 300});
  EXPECT_EQ(Frame().GetStatusText(), QString());

  // Loaded, then drawn on.
  const QString good = PutDrawing(QStringLiteral("good.zpd"));
  m_person.Expect(QStringLiteral("the save question"),
                  [](QWidget& window) { CPerson::Press(window, QStringLiteral("No")); });
  m_person.Expect(QStringLiteral("the file to open"),
                  [good](QWidget& window) { ChooseFile(window, good); });
  KeyOnFocus(Qt::Key_O, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
  Settle(50);
  ASSERT_EQ(Frame().GetStatusText(), QStringLiteral("The drawing has been loaded."));
  DrawLine({200, 400}, {400, 400});
  EXPECT_EQ(Frame().GetStatusText(), QString()) << "a changed drawing is still said loaded";

  // Copied, then wiped.
  ASSERT_TRUE(Frame().RunCommand(cmd::kEditCopy));
  Settle(50);
  ASSERT_EQ(Frame().GetStatusText(),
            QStringLiteral("The drawing has been copied into the clipboard."));
  m_person.Expect(QStringLiteral("the save question"),
                  [](QWidget& window) { CPerson::Press(window, QStringLiteral("No")); });
  ASSERT_TRUE(Frame().RunCommand(cmd::kEditWipe));
  EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
  Settle(50);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(Frame().GetStatusText(), QString()) << "a wiped drawing is still said copied";
}

TEST_F(MenusAndScreenTest, ThePropertySheetsButtonsAreWordsOnly) {
  StartProgram();
  CreateDrawing();
  QStringList withIcons;
  int buttons = 0;
  m_person.Expect(QStringLiteral("the preferences"), [&](QWidget& window) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
      if (!button->isVisible()) continue;
      ++buttons;
      if (!button->icon().isNull()) withIcons << button->text();
    }
    CPerson::Press(window, QStringLiteral("Cancel"));
  });
  QAction* preferences = Frame().Commands().Action(cmd::kOptionsPreferences);
  ASSERT_NE(preferences, nullptr);
  preferences->trigger();
  EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
  EXPECT_GE(buttons, 3);
  EXPECT_TRUE(withIcons.isEmpty()) << withIcons.join(u',').toStdString();
}

// Corner, Delete, Break and Hide erase by drawing in the background colour; the grid and the
// items under what they erase come back at once, so the screen is what a redraw shows.
TEST_F(MenusAndScreenTest, WhatErasingLeavesIsWhatARedrawShows) {
  StartProgram();
  CreateDrawing();
  // The grid shown whatever the snapping, as Grid settings can ask.
  SetOptionShort(kOptionGridShow, 1);
  App().RefreshDrawing();
  Settle();
  // Lines over the grid, some crossed by lines that stay.
  ASSERT_NE(DrawLine({100, 250}, {300, 250}), nullptr);
  ASSERT_NE(DrawLine({300, 250}, {300, 100}), nullptr);
  ASSERT_NE(DrawLine({200, 150}, {200, 350}), nullptr);
  ASSERT_NE(DrawLine({500, 150}, {700, 150}), nullptr);
  ASSERT_NE(DrawLine({600, 100}, {600, 300}), nullptr);
  ASSERT_NE(DrawLine({500, 250}, {700, 250}), nullptr);
  ASSERT_NE(DrawLine({900, 100}, {900, 300}), nullptr);
  ASSERT_NE(DrawLine({850, 200}, {1000, 200}), nullptr);
  ExpectScreenIsARedraw(QStringLiteral("drawn"));
  {
    SCOPED_TRACE("Corner");
    PickTool(kToolCorner, 0);
    Click({298, 248});
    Drag({288, 248}, {250, 248});
    ASSERT_EQ(ItemsOfKind(kItemArc).size(), 1U);
    ExpectScreenIsARedraw(QStringLiteral("corner"));
  }
  {
    SCOPED_TRACE("Delete");
    PickTool(kToolDelete);
    const int before = Count();
    Click({650, 150});
    PressPromptButton(kIdPromptOK);
    ASSERT_EQ(Count(), before - 1);
    ExpectScreenIsARedraw(QStringLiteral("delete"));
  }
  {
    SCOPED_TRACE("Break, Yes");
    PickTool(kToolBreak);
    Click({900, 150});
    ASSERT_NE(Window().IsBreakOffered(), 0);
    PressPromptButton(kIdPromptYes);
    PressPromptButton(kIdPromptNo);
    ASSERT_FALSE(Window().IsBreakOffered());
    ExpectScreenIsARedraw(QStringLiteral("break"));
  }
  {
    SCOPED_TRACE("Hide");
    CDrawItem* crossing = FindLine(At({850, 200}), At({1000, 200}));
    ASSERT_NE(crossing, nullptr);
    PickTool(kToolObject, 3);
    Click({950, 200});
    PickTool(kToolLine);
    ASSERT_TRUE(crossing->IsHidden());
    ExpectScreenIsARedraw(QStringLiteral("hide"));
  }
}

// Undo and Redo of a step of several items show every one of them: three lines deleted, three
// copied, a line broken into pieces, each step undone and redone by its keys.
TEST_F(MenusAndScreenTest, UndoAndRedoShowEveryItemOfTheirStep) {
  StartProgram();
  CreateDrawing();
  for (const int y : {100, 200, 300}) ASSERT_NE(DrawLine({100, y}, {400, y}), nullptr);
  // A line crossed by another, for Break.
  ASSERT_NE(DrawLine({600, 200}, {1000, 200}), nullptr);
  ASSERT_NE(DrawLine({800, 150}, {800, 250}), nullptr);
  const int drawn = Count();
  const auto undoThenRedo = [&](const QString& what, int done, int undone) {
    KeyOnFocus(Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(Count(), undone);
    ExpectScreenIsARedraw(what + QStringLiteral("-undone"));
    KeyOnFocus(Qt::Key_Y, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(Count(), done);
    ExpectScreenIsARedraw(what + QStringLiteral("-redone"));
  };
  {
    SCOPED_TRACE("Delete");
    PickTool(kToolDelete);
    for (const int y : {100, 200, 300}) Click({250, y});
    PressPromptButton(kIdPromptOK);
    ASSERT_EQ(Count(), drawn - 3);
    undoThenRedo(QStringLiteral("delete"), drawn - 3, drawn);
    // The lines back for the copy.
    KeyOnFocus(Qt::Key_Z, Qt::ControlModifier);
    Settle();
    ASSERT_EQ(Count(), drawn);
  }
  {
    SCOPED_TRACE("Copy");
    PickTool(kToolCopy);
    for (const int y : {100, 200, 300}) Click({250, y});
    PressPromptButton(kIdPromptOK);
    Drag({250, 100}, {250, 400});
    ASSERT_EQ(Count(), drawn + 3);
    undoThenRedo(QStringLiteral("copy"), drawn + 3, drawn);
  }
  {
    SCOPED_TRACE("Break");
    const int before = Count();
    PickTool(kToolBreak);
    Click({700, 200});
    ASSERT_NE(Window().IsBreakOffered(), 0);
    PressPromptButton(kIdPromptYes);
    PressPromptButton(kIdPromptNo);
    ASSERT_FALSE(Window().IsBreakOffered());
    const int broken = Count();
    PickTool(kToolLine);
    undoThenRedo(QStringLiteral("break"), broken, before);
  }
}

}  // namespace
}  // namespace zeph::testing
