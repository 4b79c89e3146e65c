// Names the program keeps in its settings files, as a person meets them: a name or a folder
// holding a character those files cannot store is refused with words that say so, and the file
// kept before stays as it was.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "app/managersheet.h"
#include "controls/dialogplus.h"
#include "program/program_fixture.h"
#include "support/appservices.h"
#include "support/datafolders.h"
#include "support/registry.h"
#include "support/settings.h"
#include "support/sharedconfig.h"

namespace zeph::testing {
namespace {

const QString kCannotBeKept = QStringLiteral(
    "Sorry - this name cannot be kept, since it holds a character the settings file cannot "
    "store.");

QByteArray BytesOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void Put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(bytes);
}

using KeptSettingsTest = ProgramTest;

// "Keep your name on disk" with a name kept in the Application Data folder: a name the file
// cannot hold is refused with its message, the name typed stays in the box, and the file keeps
// the name kept before.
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

  const QString name = QString::fromUtf16(u"\u0141ukasz");
  bool stayedOpen = false;
  m_person.Expect(QStringLiteral("the name"), [&name, &stayedOpen](QWidget& window) {
    CPerson::TypeInto(window, 0, name);
    CPerson::Press(window, QStringLiteral("OK"));
    Settle(30);
    stayedOpen = window.isVisible();
    if (stayedOpen) {
      auto* edit = window.findChild<QLineEdit*>();
      EXPECT_TRUE(edit != nullptr && edit->text() == name) << "the name typed has gone";
      CPerson::Press(window, QStringLiteral("Cancel"));
    }
  });
  ExpectMessage(QStringLiteral("the name cannot be kept"), QStringLiteral("OK"), kCannotBeKept);
  EXPECT_TRUE(Frame().RunCommand(cmd::kOptionsName));
  Settle(30);
  EXPECT_EQ(m_person.Waiting(), 0) << "no word that the name cannot be kept";
  m_person.ForgetAnswers();
  EXPECT_TRUE(stayedOpen) << "the name box closed as if the name were kept";
  EXPECT_EQ(BytesOf(nameFile), QByteArray("Anna\r\n"));
  EXPECT_EQ(g_userName, QStringLiteral("Anna"));
  // The next start reads the name kept.
  ReadUserName();
  EXPECT_EQ(g_userName, QStringLiteral("Anna"));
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
  bool stayedOpen = false;
  m_person.Expect(QStringLiteral("the Manager"), [&folder, &stayedOpen](QWidget& window) {
    auto* tabs = window.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    for (int i = 0; i < tabs->count(); ++i) {
      if (tabs->tabText(i).remove(u'&') == QStringLiteral("Start in")) {
        ClickAt(tabs->tabBar(), tabs->tabBar()->tabRect(i).center());
      }
    }
    Settle(30);
    QLineEdit* path = nullptr;
    for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
      if (ControlIdOf(edit) == kIdcStartPath && edit->isVisible()) path = edit;
    }
    if (path == nullptr) {
      ADD_FAILURE() << "no Pathname box on the Start in page";
      return CPerson::Press(window, QStringLiteral("Cancel"));
    }
    ClickAt(path, path->rect().center());
    KeyOnFocus(Qt::Key_A, Qt::ControlModifier);
    TypeOnFocus(folder);
    CPerson::Press(window, QStringLiteral("OK"));
    Settle(30);
    stayedOpen = window.isVisible();
    if (stayedOpen) CPerson::Press(window, QStringLiteral("Cancel"));
  });
  ExpectMessage(QStringLiteral("the folder cannot be kept"), QStringLiteral("OK"), kCannotBeKept);
  EXPECT_TRUE(Frame().RunCommand(cmd::kOptionsManager));
  Settle(30);
  EXPECT_EQ(m_person.Waiting(), 0) << "no word that the folder cannot be kept";
  m_person.ForgetAnswers();
  EXPECT_TRUE(stayedOpen) << "the sheet closed as if the folder were kept";
  EXPECT_EQ(BytesOf(managerFile), kept);
  EXPECT_EQ(g_managerStartFolder, QStringLiteral("/tmp"));
}

}  // namespace
}  // namespace zeph::testing
