// The keyboard as a person meets it around the windows the program opens and the buttons of its
// views: Alt with a button's underlined letter presses that button even where a menu title has
// the same letter, but on the start screen, where the menu's letter opens the menu; and on a
// display without a window manager, the main window has the keys from the first moment, and
// again as soon as a dialog, a sheet or a message box has closed, also the last of a chain of
// them, each opened as the one before closed.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStyleHints>
#include <QTest>

#include "app/frontview.h"
#include "app/mainframe.h"
#include "controls/frontbutton.h"
#include "program/program_fixture.h"
#include "program/xserver.h"
#include "support/sharedconfig.h"

namespace zeph::testing {
namespace {

class KeyboardTest : public ProgramTest {
 protected:
  // The window manager comes back once the program has gone, for the tests after.
  void TearDown() override {
    ProgramTest::TearDown();
    if (m_windowManagerStopped && TestXServer() != nullptr) {
      EXPECT_EQ(TestXServer()->StartWindowManager(), QString());
    }
  }
  // Stops the window manager of the tests' X server; false where there is none of its own.
  bool StopWindowManager() {
    if (TestXServer() == nullptr) return false;
    TestXServer()->StopWindowManager();
    m_windowManagerStopped = true;
    return true;
  }

  // The main window active again, the keys going to one of its widgets.
  void ExpectMainWindowActive(const char* after) {
    SCOPED_TRACE(after);
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &Frame(); }, 3000))
        << "the main window is not active: "
        << (QApplication::activeWindow() != nullptr
                ? QApplication::activeWindow()->metaObject()->className()
                : "no window is");
    const QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus != nullptr && focus->window() == &Frame())
        << "the keys go to no widget of the main window";
  }

  // The same, with the focus where it was: what a closed window leaves.
  void ExpectKeysBackOn(QWidget* focus, const char* after) {
    ExpectMainWindowActive(after);
    EXPECT_EQ(QApplication::focusWidget(), focus) << after << ": the focus is not where it was";
  }

  // Ctrl+Z takes the one line back and Ctrl+Y brings it again: the keys are the main window's.
  void ExpectCtrlZAndCtrlYTakeTheLine(const char* after) {
    SCOPED_TRACE(after);
    KeyOnFocus(Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(Count(), 0) << "Ctrl+Z did not take the line back";
    KeyOnFocus(Qt::Key_Y, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(Count(), 1) << "Ctrl+Y did not bring the line again";
  }

  // Ctrl+O, as a person presses it, opens the file dialog, which Escape closes: the keys are
  // the main window's.
  void ExpectCtrlOOpensAndEscapeCloses(const char* after) {
    SCOPED_TRACE(after);
    m_person.Expect(QStringLiteral("open, Escape"), [](QWidget& window) {
      EXPECT_EQ(window.windowTitle(), QStringLiteral("Loading a drawing file"));
      KeyOnFocus(Qt::Key_Escape);
    });
    KeyOnFocus(Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 3000))
        << "Ctrl+O opened no file dialog";
    m_person.ForgetAnswers();
    Settle(50);
    ExpectMainWindowActive("the file dialog closed with Escape");
  }

  // Types a path into a file dialog's name box, which has the focus, and presses Enter.
  static CPerson::Answer TypePathAndEnter(const QString& path) {
    return [path](QWidget& window) {
      auto* name = window.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      EXPECT_TRUE(name != nullptr && QApplication::focusWidget() == name)
          << "the name box of \"" << window.windowTitle().toStdString() << "\" has no focus";
      if (name != nullptr && QApplication::focusWidget() != name) name->setFocus();
      TypeOnFocus(path);
      KeyOnFocus(Qt::Key_Return);
    };
  }

  CFrontButton* FrontButton(int id) {
    auto* front = qobject_cast<CFrontView*>(m_app->GetFrontView());
    if (front == nullptr) return nullptr;
    for (int i = 0; i < front->GetButtonCount(); ++i) {
      if (front->GetButton(i) != nullptr && front->GetButton(i)->GetId() == id) {
        return front->GetButton(i);
      }
    }
    return nullptr;
  }

  bool m_windowManagerStopped = false;
};

// The start screen's Alt+F opens the File menu, whose letter "&Finish the program" shares:
// the program never ends at a menu's letter. The other buttons' letters still press them, and
// Finish still finishes with Space.
TEST_F(KeyboardTest, AltFOnTheStartScreenOpensTheFileMenu) {
  StartProgram();
  m_checkGoldens = false;  // the drawing made by Alt+C is empty
  ASSERT_NE(qobject_cast<CFrontButton*>(QApplication::focusWidget()), nullptr)
      << "no button of the start screen has the focus";
  // A key pressed right after the name's would be taken for one more typed for it.
  QTest::qWait(QGuiApplication::styleHints()->keyboardInputInterval() + 50);
  KeyOnFocus(Qt::Key_F, Qt::AltModifier);
  Settle(50);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  EXPECT_TRUE(menu != nullptr && menu->title().remove(u'&') == QStringLiteral("File"))
      << "Alt+F opened no File menu";
  // Escape closes the menu, and a second one leaves the menu bar.
  KeyOnFocus(Qt::Key_Escape);
  Settle(50);
  if (qobject_cast<QMenuBar*>(QApplication::focusWidget()) != nullptr) KeyOnFocus(Qt::Key_Escape);
  Settle(50);
  ASSERT_TRUE(Frame().isVisible()) << "Alt+F finished the program";
  EXPECT_NE(qobject_cast<CFrontButton*>(QApplication::focusWidget()), nullptr)
      << "the keys did not come back to the start screen's buttons";

  m_person.Expect(QStringLiteral("the help box"), [](QWidget& window) {
    CPerson::Press(window, QStringLiteral("OK"));
  });
  KeyOnFocus(Qt::Key_T, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 3000))
      << "Alt+T did not press Tell me";
  m_person.ForgetAnswers();
  Settle(50);
  m_person.Expect(QStringLiteral("open, Escape"), [](QWidget& window) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Loading a drawing file"));
    KeyOnFocus(Qt::Key_Escape);
  });
  KeyOnFocus(Qt::Key_L, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 3000))
      << "Alt+L did not press Load";
  m_person.ForgetAnswers();
  // A key right after the one that closed the file dialog would be taken as typed for it.
  QTest::qWait(QGuiApplication::styleHints()->keyboardInputInterval() + 50);
  KeyOnFocus(Qt::Key_C, Qt::AltModifier);
  Settle(50);
  EXPECT_EQ(m_app->GetActiveViewCode(), kViewEditing) << "Alt+C did not press Create";
}

TEST_F(KeyboardTest, SpaceOnTheStartScreensFinishButtonFinishesTheProgram) {
  StartProgram();
  CFrontButton* finish = FrontButton(kIdFrontFinish);
  ASSERT_NE(finish, nullptr);
  finish->setFocus(Qt::TabFocusReason);
  QTest::qWait(QGuiApplication::styleHints()->keyboardInputInterval() + 50);
  ASSERT_EQ(QApplication::focusWidget(), finish);
  KeyOnFocus(Qt::Key_Space);
  EXPECT_TRUE(QTest::qWaitFor([this] { return !Frame().isVisible(); }, 3000))
      << "Space did not finish the program";
}

// A display without a window manager, and a start that opens no window (the name is kept):
// the main window is active from the first moment, so Alt+F opens the File menu and Ctrl+O the
// file dialog without a click first.
TEST_F(KeyboardTest, WithoutAWindowManagerTheKeysWorkFromTheFirstMoment) {
  if (!StopWindowManager()) GTEST_SKIP() << "not on the tests' own X server";
  Settle(200);
  PrepareProgram();
  g_saveNameMode = kSaveNameRegistry;
  g_userName = QStringLiteral("Tester");
  g_userNameKept = 1;
  SaveUserName();
  ASSERT_EQ(g_userNameKept, 1);
  m_app = std::make_unique<CZephApp>();
  m_app->InitInstance(QString());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
  Settle(50);
  EXPECT_TRUE(m_person.SeenWindows().empty()) << "a window opened at the start";
  ExpectMainWindowActive("the start");
  if (QApplication::activeWindow() != &Frame()) return;
  QTest::qWait(QGuiApplication::styleHints()->keyboardInputInterval() + 50);
  KeyOnFocus(Qt::Key_F, Qt::AltModifier);
  Settle(50);
  EXPECT_NE(qobject_cast<QMenu*>(QApplication::activePopupWidget()), nullptr)
      << "Alt+F opened no menu";
  if (QApplication::activePopupWidget() != nullptr) QApplication::activePopupWidget()->close();
  Settle(50);
  ExpectCtrlOOpensAndEscapeCloses("the start");
}

// The Break prompt's "&Help" and "&No" by Alt and their letters, Help although the Help menu
// is Alt+H.
TEST_F(KeyboardTest, AltAndALetterPressTheBreakPromptsButtons) {
  StartProgram();
  CreateDrawing();
  CDrawItem* line = DrawLine({100, 200}, {500, 200});
  ASSERT_NE(line, nullptr);
  ASSERT_NE(DrawLine({300, 160}, {300, 240}), nullptr);
  PickTool(kToolBreak);
  Click({150, 200});
  ASSERT_NE(Window().IsBreakOffered(), 0);
  ASSERT_NE(qobject_cast<CViewButton*>(QApplication::focusWidget()), nullptr)
      << "no prompt button has the focus";

  m_person.Expect(QStringLiteral("the help box"), [](QWidget& window) {
    CPerson::Press(window, QStringLiteral("OK"));
  });
  KeyOnFocus(Qt::Key_H, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 3000))
      << "Alt+H did not press Help";
  if (QWidget* menu = QApplication::activePopupWidget()) {
    ADD_FAILURE() << "Alt+H opened a menu";
    menu->close();
    m_person.ForgetAnswers();
  }
  Settle(50);
  ASSERT_NE(Window().IsBreakOffered(), 0) << "Help ended the question";

  // No, for each piece offered: the line is kept whole.
  for (int i = 0; i < 2 && Window().IsBreakOffered() != 0; ++i) {
    if (qobject_cast<CViewButton*>(QApplication::focusWidget()) == nullptr) {
      ADD_FAILURE() << "no prompt button has the focus again";
      break;
    }
    KeyOnFocus(Qt::Key_N, Qt::AltModifier);
    Settle(50);
  }
  EXPECT_EQ(Window().IsBreakOffered(), 0) << "Alt+N did not answer No";
  EXPECT_EQ(Count(), 2);
}

// A display without a window manager: after a dialog closed with the mouse, a property sheet,
// and a message box, the main window is active again with the focus where it was, and Ctrl+Z
// takes the line back.
TEST_F(KeyboardTest, WithoutAWindowManagerAClosedDialogGivesTheKeysBack) {
  if (!StopWindowManager()) GTEST_SKIP() << "not on the tests' own X server";
  Settle(200);

  StartProgram();
  CreateDrawing();
  PickTool(kToolNewLine);
  Click({100, 100});
  Click({300, 150});
  ASSERT_EQ(Count(), 1);
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr) << "nothing has the focus before the dialog";

  const auto cancel = [](QWidget& window) { CPerson::Press(window, QStringLiteral("Cancel")); };
  m_person.Expect(QStringLiteral("the printing scale"), cancel);
  EXPECT_TRUE(Frame().RunCommand(cmd::kEditPrintingScale));
  EXPECT_EQ(m_person.Waiting(), 0);
  ExpectKeysBackOn(focus, "the printing scale");

  m_person.Expect(QStringLiteral("the preferences"), cancel);
  EXPECT_TRUE(Frame().RunCommand(cmd::kOptionsPreferences));
  EXPECT_EQ(m_person.Waiting(), 0);
  ExpectKeysBackOn(focus, "the preferences");

  m_person.Expect(QStringLiteral("the help box"), [](QWidget& window) {
    CPerson::Press(window, QStringLiteral("OK"));
  });
  EXPECT_TRUE(Frame().RunCommand(cmd::kHelpContents));
  EXPECT_EQ(m_person.Waiting(), 0);
  ExpectKeysBackOn(focus, "the help box");

  ExpectCtrlZAndCtrlYTakeTheLine("after the dialogs");

  // Chains: Ctrl+N, Yes to saving, a name typed and Enter; a new drawing follows.
  const QDir home(QString::fromLocal8Bit(qgetenv("HOME")));
  const QString first = home.filePath(QStringLiteral("first.zpd"));
  const QString second = home.filePath(QStringLiteral("second.zpd"));
  const QString notDrawing = home.filePath(QStringLiteral("notes.zpd"));
  {
    QFile notes(notDrawing);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("Shopping list\r\n");
  }
  const QString refused =
      notDrawing + QStringLiteral("\nThis is not a proper Zephorin drawing file.");
  ExpectMessage(QStringLiteral("the save question"), QStringLiteral("Yes"));
  m_person.Expect(QStringLiteral("saving"), TypePathAndEnter(first));
  KeyOnFocus(Qt::Key_N, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
  m_person.ForgetAnswers();
  Settle(50);
  EXPECT_TRUE(QFile::exists(first));
  EXPECT_EQ(Count(), 0) << "no new drawing";
  ExpectMainWindowActive("Ctrl+N, Yes, a name and Enter");
  ExpectCtrlOOpensAndEscapeCloses("Ctrl+N, Yes, a name and Enter");

  // Ctrl+O, a file that is not a drawing, its message closed with Return; then with OK.
  for (const bool withReturn : {true, false}) {
    m_person.Expect(QStringLiteral("open"), TypePathAndEnter(notDrawing));
    m_person.Expect(QStringLiteral("the refusal"), [withReturn, refused](QWidget& window) {
      auto* box = qobject_cast<QMessageBox*>(&window);
      EXPECT_TRUE(box != nullptr && box->text() == refused);
      if (withReturn) {
        KeyOnFocus(Qt::Key_Return);
      } else {
        CPerson::Press(window, QStringLiteral("OK"));
      }
    });
    KeyOnFocus(Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
    m_person.ForgetAnswers();
    Settle(50);
    ExpectMainWindowActive(withReturn ? "a refused open closed with Return"
                                      : "a refused open closed with OK");
    ExpectCtrlOOpensAndEscapeCloses(withReturn ? "a refused open closed with Return"
                                               : "a refused open closed with OK");
  }

  // A changed drawing: Ctrl+O, Yes to saving, a name typed, and Escape in the file dialog.
  PickTool(kToolNewLine);
  Click({100, 100});
  Click({300, 150});
  ASSERT_EQ(Count(), 1);
  ExpectMessage(QStringLiteral("the save question"), QStringLiteral("Yes"));
  m_person.Expect(QStringLiteral("saving"), TypePathAndEnter(second));
  m_person.Expect(QStringLiteral("open, Escape"), [](QWidget&) { KeyOnFocus(Qt::Key_Escape); });
  KeyOnFocus(Qt::Key_O, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
  m_person.ForgetAnswers();
  Settle(50);
  EXPECT_TRUE(QFile::exists(second));
  ExpectMainWindowActive("Ctrl+O, Yes, a name and Escape");
  ExpectCtrlZAndCtrlYTakeTheLine("after the chain");
}

}  // namespace
}  // namespace zeph::testing
