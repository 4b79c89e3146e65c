// The name, About and update-check dialogs, played through the scripted dialog runner: what
// they show, what OK and Cancel leave behind, and pictures of each for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/appdialogs.h"
#include "app/sysinfosheet.h"
#include "common/controlsdoubles.h"
#include "common/statereset.h"
#include "common/testdoubles.h"
#include "platform/helpviewer.h"
#include "platform/presenter.h"
#include "support/appservices.h"
#include "support/help.h"
#include "support/internet.h"
#include "support/log.h"
#include "support/sharedconfig.h"

namespace zeph::testing {
namespace {

// Creates the render folder on every call, so a picture can be saved even on a first run; the
// folder comes from the build-time macro ZEPH_RENDER_DIR, and the name is appended after a slash.
QString RenderPath(const QString& name) {
  QDir().mkpath(QStringLiteral(ZEPH_RENDER_DIR));
  return QStringLiteral(ZEPH_RENDER_DIR "/") + name;
}

// Reads the text of a label or line edit found by id. Any other control, or none at all, yields a
// marker naming the id, so a failed expectation shows which id went wrong instead of matching an
// empty text.
QString ControlText(const QDialog& dialog, int id) {
  QWidget* control = FindControl(dialog, id);
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
  return QStringLiteral("<no text control %1>").arg(id);
}

// ASSERT in a void helper only returns from this helper, so a script that calls it goes on after a
// non-button id fails the test.
void Click(const QDialog& dialog, int id) {
  auto* button = qobject_cast<QAbstractButton*>(FindControl(dialog, id));
  ASSERT_NE(button, nullptr) << id;
  button->click();
}

class AppDialogsTest : public ::testing::Test {
 protected:
  // Each test starts from reset program state, with a fresh help folder holding Zeph/html, a
  // cleared help viewer and the scripted presenter hooked in. Messages and help requests from
  // earlier tests therefore cannot be counted.
  void SetUp() override {
    ResetProgramState();
    ASSERT_TRUE(m_helpFolder.isValid());
    ASSERT_TRUE(QDir(m_helpFolder.path()).mkpath(QStringLiteral("Zeph/html")));
    SetHelpFileNames(m_helpFolder.path());
    TestHelpViewer().Clear();
    SetPresenter(&m_presenter);
    g_userName.clear();
  }
  // Runner and presenter are unhooked before the glitch check, so no pointer to this fixture's
  // members stays set. Any glitch recorded during the test fails it, reporting the first code.
  void TearDown() override {
    SetDialogRunner(nullptr);
    SetPresenter(nullptr);
    TestHelpViewer().Clear();
    EXPECT_EQ(g_glitchCount, 0) << "glitch " << g_firstGlitchCode;
    ResetProgramState();
  }

  // Runs the command with a script that plays the user.
  template <typename Run>
  int Play(Run run, CScriptedDialogRunner::Script script) {
    // The runner lives on this frame, so it is unhooked as soon as the command returns and before
    // it is destroyed. Each command must open exactly one dialog; the About test opens two and
    // drives its own runner instead.
    CScriptedDialogRunner runner(std::move(script));
    SetDialogRunner(&runner);
    const int answer = run(nullptr);
    SetDialogRunner(nullptr);
    EXPECT_EQ(runner.runs(), 1);
    return answer;
  }

  // Records each message the code shows; the too-long-name test reads it back.
  ScriptedPresenter m_presenter;
  QTemporaryDir m_helpFolder;
};

// ---- The name ----

TEST_F(AppDialogsTest, NameIsStoredTrimmedAndKeptWhereTheInstallationKeepsNames) {
  // Keeping names in the registry enables the keep box. The kept flag starts at 0, so the box
  // opens cleared.
  g_saveNameMode = kSaveNameRegistry;
  g_userName = QStringLiteral("Old name");
  g_userNameKept = 0;
  const int answer = Play(RunEditNameDialog, [](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Type in your name"));
    EXPECT_EQ(ControlText(dialog, kIdcNameEdit), QStringLiteral("Old name"));
    auto* keep = qobject_cast<QCheckBox*>(FindControl(dialog, kIdcKeepName));
    ASSERT_NE(keep, nullptr);
    EXPECT_TRUE(keep->isEnabled());
    EXPECT_FALSE(keep->isChecked());
    // The spaces around the name must be trimmed on OK: "  Jo Bloggs  " is stored as "Jo Bloggs".
    qobject_cast<QLineEdit*>(FindControl(dialog, kIdcNameEdit))
        ->setText(QStringLiteral("  Jo Bloggs  "));
    keep->setChecked(true);
    dialog.grab().save(RenderPath(QStringLiteral("name_dialog.png")));
    Click(dialog, kIdOk);
  });
  EXPECT_EQ(answer, kIdOk);
  EXPECT_EQ(g_userName, QStringLiteral("Jo Bloggs"));
  EXPECT_EQ(g_userNameKept, 1);
  // Kept on disk: read back as the next run would.
  g_userName.clear();
  // Both the name and the kept flag are restored from storage.
  ReadUserName();
  EXPECT_EQ(g_userName, QStringLiteral("Jo Bloggs"));
  EXPECT_EQ(g_userNameKept, 1);
}

// The limit of 36 counts UTF-16 units: a character of two typed at the 36th unit does not fit,
// and no half of it is kept, in the box, in memory or on disk.
TEST_F(AppDialogsTest, ANameNeverEndsInHalfACharacter) {
  // One character made of two UTF-16 units, so 35 letters plus it come to 37 units, one past the
  // limit.
  const QString smile = QString::fromUtf16(u"\U0001F600");
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678");  // 35
  // Both keeping modes are checked, and each stores the name and reads it back.
  for (const int mode : {kSaveNameRegistry, kSaveNameUserCorvDir}) {
    SCOPED_TRACE(mode);
    g_saveNameMode = mode;
    g_userName.clear();
    const int answer = Play(RunEditNameDialog, [&](QDialog& dialog) {
      auto* edit = qobject_cast<QLineEdit*>(FindControl(dialog, kIdcNameEdit));
      ASSERT_NE(edit, nullptr);
      edit->setFocus();
      QTest::keyClicks(edit, letters);
      // Key_unknown carrying text delivers both units in one event, rather than one key per unit.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, smile);
      QApplication::sendEvent(edit, &press);
      // After 35 typed units the pair would reach 37, so the whole character is refused.
      EXPECT_EQ(edit->text(), letters);
      // Typed one unit short of the end, it fits whole.
      edit->setCursorPosition(10);
      // Backspace at position 10 deletes 'J', leaving 34 units; the pair then brings the text to
      // exactly 36.
      edit->backspace();
      QApplication::sendEvent(edit, &press);
      EXPECT_EQ(edit->text(), letters.left(9) + smile + letters.mid(10));
      EXPECT_EQ(edit->text().size(), kNameDialogLimit);
      // Resetting the text to the 35 letters before the last press means the press is refused
      // again, so OK stores only the letters.
      edit->setText(letters);
      QApplication::sendEvent(edit, &press);
      qobject_cast<QCheckBox*>(FindControl(dialog, kIdcKeepName))->setChecked(true);
      Click(dialog, kIdOk);
    });
    EXPECT_EQ(answer, kIdOk);
    EXPECT_EQ(g_userName, letters);
    g_userName.clear();
    ReadUserName();
    EXPECT_EQ(g_userName, letters);
  }
  // A name longer than the limit read from the settings keeps its characters whole too.
  g_saveNameMode = kSaveNameRegistry;
  // SaveUserName writes 37 units straight to storage, without the dialog's limit. Reading them
  // back drops the whole pair rather than half of it, leaving the 35 x's.
  g_userName = QString(35, u'x') + smile;
  g_userNameKept = 1;
  SaveUserName();
  g_userName.clear();
  ReadUserName();
  EXPECT_EQ(g_userName, QString(35, u'x'));
}

TEST_F(AppDialogsTest, WhereNamesAreNotKeptTheBoxIsLockedAndOnlyTheNameInMemoryChanges) {
  // With keeping off, the box is disabled and shown unchecked even though the stale kept flag is
  // 1.
  g_saveNameMode = kSaveNameNo;
  g_userNameKept = 1;  // stale: a name kept before the manager switched keeping off
  Play(RunEditNameDialog, [](QDialog& dialog) {
    auto* keep = qobject_cast<QCheckBox*>(FindControl(dialog, kIdcKeepName));
    ASSERT_NE(keep, nullptr);
    EXPECT_FALSE(keep->isEnabled());
    EXPECT_FALSE(keep->isChecked());
    qobject_cast<QLineEdit*>(FindControl(dialog, kIdcNameEdit))->setText(QStringLiteral("Sam"));
    Click(dialog, kIdOk);
  });
  EXPECT_EQ(g_userName, QStringLiteral("Sam"));
  EXPECT_EQ(g_userNameKept, 1);  // untouched, and nothing stored
  // Reading under a storing mode afterwards finds no name, so OK wrote nothing to that store.
  g_saveNameMode = kSaveNameMyDocuments;
  ReadUserName();
  EXPECT_TRUE(g_userName.isEmpty());
}

TEST_F(AppDialogsTest, CancelChangesNothingAndANameTooLongIsRefusedBeforeOk) {
  // Cancel must leave the old name in place even after other text was put in the edit.
  g_saveNameMode = kSaveNameMyDocuments;
  g_userName = QStringLiteral("Kept");
  EXPECT_EQ(Play(RunEditNameDialog,
                 [](QDialog& dialog) {
                   qobject_cast<QLineEdit*>(FindControl(dialog, kIdcNameEdit))
                       ->setText(QStringLiteral("Other"));
                   Click(dialog, kIdCancel);
                 }),
            kIdCancel);
  EXPECT_EQ(g_userName, QStringLiteral("Kept"));

  // The edit takes at most 36 characters; a longer text put in by other means is refused by
  // the check when OK is pressed, and the dialog stays open.
  const int answer = Play(RunEditNameDialog, [this](QDialog& dialog) {
    auto* edit = qobject_cast<QLineEdit*>(FindControl(dialog, kIdcNameEdit));
    // The edit's maximum length cuts the 40 characters to 36.
    edit->setText(QString(40, u'x'));
    EXPECT_EQ(edit->text().size(), kNameDialogLimit);
    // Raising the maximum length lets 40 characters through to the check run on OK. The check
    // rejects them through the presenter, and a result of 0 shows the dialog is still open. Once
    // the text is down to 36 characters, OK closes it.
    edit->setMaxLength(100);
    edit->setText(QString(40, u'y'));
    Click(dialog, kIdOk);
    EXPECT_EQ(dialog.result(), 0);
    ASSERT_EQ(m_presenter.shown().size(), 1U);
    EXPECT_EQ(m_presenter.shown()[0].text,
              QStringLiteral("Please enter no more than 36 characters."));
    edit->setText(QString(36, u'z'));
    Click(dialog, kIdOk);
  });
  EXPECT_EQ(answer, kIdOk);
  EXPECT_EQ(g_userName, QString(36, u'z'));
}

TEST_F(AppDialogsTest, TheHelpButtonShowsTheDialogsOwnTopic) {
  // Each dialog is run once and asks for help a single time. Exactly one help request naming
  // html/<page>.htm must follow.
  struct Case {
    int (*run)(QWidget*);
    int helpId;  // the button that asks for help; 0: the F1 key
    QString page;
  };
  const Case cases[] = {
      {RunEditNameDialog, kIdHelp, QStringLiteral("dialog_name")},
      {RunAboutDialog, 0, QStringLiteral("dialog_help_about")},
      {RunCheckUpdatesDialog, 0, QStringLiteral("dialog_check_for_updates")},
  };
  for (const Case& c : cases) {
    TestHelpViewer().Clear();
    Play(c.run, [&c](QDialog& dialog) {
      if (c.helpId != 0) {
        Click(dialog, c.helpId);
      } else {
        // With no help button in use, the F1 handler is called directly on the dialog as a
        // CDialogPlus.
        static_cast<CDialogPlus&>(dialog).OnHelpInfo();
      }
      Click(dialog, kIdOk);
    });
    ASSERT_EQ(TestHelpViewer().requests().size(), 1U) << c.page.toStdString();
    EXPECT_EQ(TestHelpViewer().requests()[0].page, QStringLiteral("html/%1.htm").arg(c.page));
  }
}

// ---- About ----

TEST_F(AppDialogsTest, AboutShowsVersionAndReleaseAndTheBuildOnRequest) {
  // The program icon opens the system information over the box, then closes the box.
  int sheets = 0;
  // The same runner receives both the About box and the system information sheet opened from it.
  // The sheet is recognised by its type and only counted, so it is run twice in all.
  CScriptedDialogRunner runner([&sheets](QDialog& dialog) {
    if (dynamic_cast<CSystemInfoSheet*>(&dialog) != nullptr) {
      ++sheets;
      return;  // closed with Cancel
    }
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Zephorin 3"));
    EXPECT_EQ(ControlText(dialog, kIdcVersion), QStringLiteral("Zephorin version 3.36"));
    EXPECT_EQ(ControlText(dialog, kIdcRelease), QStringLiteral("Release %1").arg(g_releaseNumber));
    // The build line stays empty until its button is clicked; clicking fills it and leaves the box
    // open.
    EXPECT_TRUE(ControlText(dialog, kIdcBuild).isEmpty());
    Click(dialog, kIdcBuildButton);
    EXPECT_EQ(ControlText(dialog, kIdcBuild), QStringLiteral("Build 1278"));
    EXPECT_EQ(dialog.result(), 0);  // still open
    dialog.grab().save(RenderPath(QStringLiteral("about_dialog.png")));
    // The icon opens the sheet through the same runner and then closes the box with OK, which
    // becomes the answer.
    Click(dialog, kIdcProgramIcon);
  });
  SetDialogRunner(&runner);
  const int answer = RunAboutDialog(nullptr);
  SetDialogRunner(nullptr);
  EXPECT_EQ(sheets, 1);
  EXPECT_EQ(runner.runs(), 2);
  EXPECT_EQ(answer, kIdOk);
}

// ---- Update check ----

TEST_F(AppDialogsTest, UpdateTextFollowsTheLatestVersionFound) {
  // The cases trace UpdateCheckText. 0 means no check has happened yet. A negative value is an
  // error code printed as its magnitude, with INT32_MIN printed as 2147483648. Values from 1 to
  // 336 mean up to date. Anything higher prints latest/100 with two decimals, so 340 gives 3.40
  // and 1205 gives 12.05. Values from 337 to 399 add the download line, and 400 upward add the
  // contact line.
  const QString download = QStringLiteral("\nYou can download it from our website.");
  const QString contact = QStringLiteral(
      "\nPlease contact Corvelle Software Ltd if you would\nlike to purchase an upgrade to this "
      "new version.");
  const QString newest = QStringLiteral("The most recent version of this program is ");
  struct Case {
    std::int32_t latest;
    QString text;
  };
  const Case cases[] = {
      {0, QStringLiteral("\nWaiting to check for updates ...")},
      {-12, QStringLiteral("Sorry - there was an error when checking for updates.\nCode: 12 ")},
      {INT32_MIN, QStringLiteral("Sorry - there was an error when checking for updates.\nCode: "
                                 "2147483648 ")},
      {1, QStringLiteral("\nThis version is up-to-date.")},
      {336, QStringLiteral("\nThis version is up-to-date.")},
      {337, newest + QStringLiteral("3.37") + download},
      {340, newest + QStringLiteral("3.40") + download},
      {399, newest + QStringLiteral("3.99") + download},
      {400, newest + QStringLiteral("4.00") + contact},
      {1205, newest + QStringLiteral("12.05") + contact},
  };
  for (const Case& c : cases) {
    // The failure message names the value being tested.
    EXPECT_EQ(UpdateCheckText(c.latest), c.text) << c.latest;
  }
}

TEST_F(AppDialogsTest, UpdateDialogShowsTheResultAndHidesTheContactButton) {
  // A latest value of 340 falls in the download range, and with it the contact details control
  // must be hidden.
  g_latestVersion = 340;
  const int answer = Play(RunCheckUpdatesDialog, [](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Checking for updates"));
    EXPECT_EQ(ControlText(dialog, kIdcVersion), QStringLiteral("Zephorin version 3.36"));
    EXPECT_EQ(ControlText(dialog, kIdcRelease), QStringLiteral("Release %1").arg(g_releaseNumber));
    EXPECT_EQ(ControlText(dialog, kIdcUpdateText), UpdateCheckText(340));
    QWidget* contact = FindControl(dialog, kIdcContactDetails);
    ASSERT_NE(contact, nullptr);
    EXPECT_TRUE(contact->isHidden());
    dialog.grab().save(RenderPath(QStringLiteral("check_updates_dialog.png")));
    Click(dialog, kIdOk);
  });
  EXPECT_EQ(answer, kIdOk);
}

}  // namespace
}  // namespace zeph::testing
