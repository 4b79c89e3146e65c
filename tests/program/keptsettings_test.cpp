// Names the program keeps in its settings files, as a person meets them: a name or a folder
// holding a character those files cannot store is refused with words that say so, and the file
// kept before stays as it was.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QMessageBox>
#include <functional>

#include "app/managersheet.h"
#include "program/program_fixture.h"
#include "support/appservices.h"
#include "support/datafolders.h"
#include "support/registry.h"
#include "support/settings.h"
#include "support/sharedconfig.h"

namespace zeph::testing {
namespace {

QByteArray BytesOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void Put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(bytes);
}

class KeptSettingsTest : public ProgramTest {
 protected:
  // Runs command; in the window it opens the person does type and presses OK, which is
  // refused with its message: the window stays open (then looked at with refused), and
  // Cancel closes it.
  void ExpectRefusedAtOk(int command, const std::function<void(QWidget&)>& type,
                         const std::function<void(QWidget&)>& refused = nullptr) {
    bool stayedOpen = false;
    m_person.Expect(QStringLiteral("the window"), [&](QWidget& window) {
      type(window);
      CPerson::Press(window, QStringLiteral("OK"));
      Settle(30);
      stayedOpen = window.isVisible();
      if (!stayedOpen) return;
      if (refused) refused(window);
      CPerson::Press(window, QStringLiteral("Cancel"));
    });
    ExpectMessage(QStringLiteral("cannot be kept"), QStringLiteral("OK"),
                  QStringLiteral("Sorry - this name cannot be kept, since it holds a character "
                                 "the settings file cannot store."));
    EXPECT_TRUE(Frame().RunCommand(command));
    Settle(30);
    EXPECT_EQ(m_person.Waiting(), 0) << "no word that it cannot be kept";
    m_person.ForgetAnswers();
    EXPECT_TRUE(stayedOpen) << "the window closed as if it were kept";
  }
};

// "Keep your name on disk" with a name kept in the Application Data folder: a name the file
// cannot hold is refused with its message, the name typed stays in the box, and the file keeps
// the name kept before. A name that ends in a non-breaking space (AltGr+Space on many layouts)
// is kept with that space, so it is one of them.
TEST_F(KeptSettingsTest, ANameTheFileCannotHoldIsSaidAndTheOldNameStays) {
  StartProgram();
  // As a manager file's "SaveName=UserCorvDir" sets it.
  g_saveNameMode = kSaveNameUserCorvDir;
  ASSERT_NE(GetRoamingDataFolder(), 0);
  ASSERT_TRUE(QDir().mkpath(g_roamingMakerFolder));
  const QString nameFile = g_roamingMakerFolder + QStringLiteral("/Name.ini");
  Put(nameFile, "Anna\r\n");
  ReadUserName();
  ASSERT_EQ(g_userName, QStringLiteral("Anna"));
  ASSERT_EQ(g_userNameKept, 1);

  for (const QString& name :
       {QString::fromUtf16(u"\u0141ukasz"), QString::fromUtf16(u"Anna\u00a0")}) {
    SCOPED_TRACE(name.toStdString());
    ExpectRefusedAtOk(
        cmd::kOptionsName, [&name](QWidget& window) { CPerson::TypeInto(window, 0, name); },
        [&name](QWidget& window) {
          auto* edit = window.findChild<QLineEdit*>();
          EXPECT_TRUE(edit != nullptr && edit->text() == name) << "the name typed has gone";
        });
    EXPECT_EQ(BytesOf(nameFile), QByteArray("Anna\r\n"));
    EXPECT_EQ(g_userName, QStringLiteral("Anna"));
    // The next start reads the name kept.
    ReadUserName();
    EXPECT_EQ(g_userName, QStringLiteral("Anna"));
  }
}

// The Manager's "Start in" folder with such a character: its own words, not those of an
// account without the rights, and the manager file as it was.
TEST_F(KeptSettingsTest, AStartFolderTheFileCannotHoldIsSaidAndTheManagerFileStays) {
  StartProgram();
  const int level = GetUserPrivilegeLevel();
  if (level != kPrivilegeAdministrator && level != kPrivilegeElevated) {
    GTEST_SKIP() << "the Manager's sheet takes an administrator";
  }
  ASSERT_FALSE(g_sharedSettingsFolder.isEmpty());
  const QString managerFile = g_sharedSettingsFolder + u'/' + g_managerFileName;
  const QByteArray kept = "Start=/tmp\r\nSaveName=Registry\r\n";
  Put(managerFile, kept);
  ReadManagerFile();

  const QString folder = QString::fromUtf16(u"/home/\u0141\u00f3d\u017a");
  ExpectRefusedAtOk(cmd::kOptionsManager, [&folder](QWidget& window) {
    ShowTab(window, QStringLiteral("Start in"));
    TypeIntoBox(window, kIdcStartPath, folder);
  });
  EXPECT_EQ(BytesOf(managerFile), kept);
  EXPECT_EQ(g_managerStartFolder, QStringLiteral("/tmp"));
}

// A page that refuses to be left stays on the screen under its message, whether the next page
// was asked for with its tab or with Ctrl+Tab; once it passes its check, Ctrl+Tab leaves it.
TEST_F(KeptSettingsTest, APageThatRefusesToBeLeftStaysOnTheScreenUnderItsMessage) {
  StartProgram();
  const int level = GetUserPrivilegeLevel();
  if (level != kPrivilegeAdministrator && level != kPrivilegeElevated) {
    GTEST_SKIP() << "the Manager's sheet takes an administrator";
  }
  ASSERT_FALSE(g_sharedSettingsFolder.isEmpty());
  Put(g_sharedSettingsFolder + u'/' + g_managerFileName, "Start=/tmp\r\n");
  ReadManagerFile();

  QTabWidget* tabs = nullptr;
  const auto shownPage = [&tabs]() -> QString {
    if (tabs == nullptr || tabs->currentWidget() == nullptr) return QStringLiteral("<none>");
    return tabs->currentWidget()->isVisible() ? tabs->tabText(tabs->currentIndex())
                                              : QStringLiteral("<hidden>");
  };
  QStringList under;
  const auto expectRefusal = [&] {
    m_person.Expect(QStringLiteral("cannot be kept"), [&](QWidget& box) {
      under << shownPage();
      auto* message = qobject_cast<QMessageBox*>(&box);
      EXPECT_TRUE(message != nullptr && message->text().startsWith(
                                            QStringLiteral("Sorry - this name cannot be kept")));
      CPerson::Press(box, QStringLiteral("OK"));
    });
  };
  m_person.Expect(QStringLiteral("the Manager's sheet"), [&](QWidget& window) {
    tabs = window.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    ShowTab(window, QStringLiteral("Start in"));
    TypeIntoBox(window, kIdcStartPath, QString::fromUtf16(u"/home/\u0141\u00f3d\u017a"));
    expectRefusal();
    ShowTab(window, QStringLiteral("Printers"));
    Settle(30);
    EXPECT_EQ(shownPage(), QStringLiteral("Start in")) << "the refused page was left by its tab";
    expectRefusal();
    KeyOnFocus(Qt::Key_Tab, Qt::ControlModifier);
    Settle(30);
    EXPECT_EQ(shownPage(), QStringLiteral("Start in")) << "the refused page was left by Ctrl+Tab";
    TypeIntoBox(window, kIdcStartPath, QStringLiteral("/tmp"));
    KeyOnFocus(Qt::Key_Tab, Qt::ControlModifier);
    Settle(30);
    EXPECT_EQ(shownPage(), QStringLiteral("Printers")) << "a page that passes was not left";
    CPerson::Press(window, QStringLiteral("Cancel"));
  });
  EXPECT_TRUE(Frame().RunCommand(cmd::kOptionsManager));
  EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
  m_person.ForgetAnswers();
  EXPECT_EQ(under, QStringList({QStringLiteral("Start in"), QStringLiteral("Start in")}))
      << "the message was shown over another page";
}

// A samples folder written into the manager file by hand in UTF-8, which the file's own
// encoding reads as other letters: the Manager's changes on other pages are kept, and the
// folder's line keeps its bytes.
TEST_F(KeptSettingsTest, AManagerChangeKeepsALineTheSheetDoesNotChangeAsItsBytes) {
  StartProgram();
  const int level = GetUserPrivilegeLevel();
  if (level != kPrivilegeAdministrator && level != kPrivilegeElevated) {
    GTEST_SKIP() << "the Manager's sheet takes an administrator";
  }
  ASSERT_FALSE(g_sharedSettingsFolder.isEmpty());
  const QString managerFile = g_sharedSettingsFolder + u'/' + g_managerFileName;
  Put(managerFile, "Samples=/srv/\xc3\x9c" "bungen\r\nStart=/tmp\r\nSaveName=Registry\r\n");
  ReadManagerFile();

  m_person.Expect(QStringLiteral("the Manager's sheet"), [](QWidget& window) {
    ShowTab(window, QStringLiteral("Save name"));
    CPerson::Press(window, QStringLiteral("Do not allow the user to save their name"));
    ShowTab(window, QStringLiteral("Keep options"));
    CPerson::Press(window, QStringLiteral("Allow each user to keep their options on disk"));
    CPerson::Press(window, QStringLiteral("OK"));
  });
  EXPECT_TRUE(Frame().RunCommand(cmd::kOptionsManager));
  Settle(30);
  EXPECT_EQ(m_person.Waiting(), 0);
  m_person.ForgetAnswers();
  for (const CPerson::Seen& seen : m_person.SeenWindows()) {
    EXPECT_NE(seen.kind, QStringLiteral("QMessageBox")) << seen.text.toStdString();
  }
  EXPECT_EQ(BytesOf(managerFile), QByteArray("Samples=/srv/\xc3\x9c" "bungen\r\nStart=/tmp\r\n"
                                             "SaveName=No\r\nKeepOptions=No\r\n"));
  EXPECT_EQ(g_saveNameMode, kSaveNameNo);
}

}  // namespace
}  // namespace zeph::testing
