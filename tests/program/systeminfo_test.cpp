// What the program knows of the machine it runs on, as a person meets it: the System
// information sheet behind the About box's program icon (the logon name, where the log and
// glitch files go), the screen measured at start-up (its size chooses the fonts), the
// activity log that names the machine and the screen, and a window position edited by hand.
#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <optional>

#include "app/sysinfosheet.h"
#include "controls/propertysheet.h"
#include "program/program_fixture.h"
#include "support/datafolders.h"
#include "support/datetime.h"
#include "support/fontspec.h"
#include "support/log.h"
#include "support/screen.h"
#include "support/sysinfo.h"
#include "support/textoutput.h"
#include "support/uiutil.h"
#include "support/usagelog.h"

namespace zeph::testing {
namespace {

// Restores an environment variable when it goes.
class CSavedVariable {
 public:
  explicit CSavedVariable(const char* name) : m_name(name) {
    if (qEnvironmentVariableIsSet(name)) m_value = qgetenv(name);
  }
  ~CSavedVariable() {
    if (m_value) {
      qputenv(m_name, *m_value);
    } else {
      qunsetenv(m_name);
    }
  }
  CSavedVariable(const CSavedVariable&) = delete;
  CSavedVariable& operator=(const CSavedVariable&) = delete;

 private:
  const char* m_name;
  std::optional<QByteArray> m_value;
};

class SystemInformationTest : public ProgramTest {
 protected:
  // The text shown beside a label of a page of labelled lines; "<none>" without that label.
  static QString ShownBeside(const QWidget& page, const QString& label) {
    const auto* form = qobject_cast<const QFormLayout*>(page.layout());
    if (form == nullptr) return QStringLiteral("<none>");
    for (int row = 0; row < form->rowCount(); ++row) {
      const QLayoutItem* name = form->itemAt(row, QFormLayout::LabelRole);
      const QLayoutItem* value = form->itemAt(row, QFormLayout::FieldRole);
      const auto* nameLabel = name != nullptr ? qobject_cast<QLabel*>(name->widget()) : nullptr;
      const auto* valueLabel = value != nullptr ? qobject_cast<QLabel*>(value->widget()) : nullptr;
      if (nameLabel != nullptr && valueLabel != nullptr && nameLabel->text() == label) {
        return valueLabel->text();
      }
    }
    return QStringLiteral("<none>");
  }
  // Opens Help > About, clicks the program icon and hands the System information sheet to
  // look, which reads it and closes it.
  void LookAtSystemInformation(const std::function<void(CPropertySheetPlus&)>& look) {
    m_person.Expect(QStringLiteral("about"), [](QWidget& about) {
      auto* icon = about.findChild<QToolButton*>();
      ASSERT_NE(icon, nullptr);
      icon->click();
    });
    m_person.Expect(QStringLiteral("system information"), [look](QWidget& window) {
      auto* sheet = qobject_cast<CPropertySheetPlus*>(&window);
      ASSERT_NE(sheet, nullptr);
      look(*sheet);
      sheet->reject();
    });
    EXPECT_TRUE(Frame().RunCommand(cmd::kHelpAbout));
    Settle(30);
    EXPECT_EQ(m_person.Waiting(), 0);
  }
};

// "User:" is the name the person logged on with, never the name typed for the drawings, also
// when the environment does not say it; "Log / Glitch" names the folder where the files would
// go before either is written, and asking does not make them.
TEST_F(SystemInformationTest, TheUserPageShowsTheLogonNameAndTheFoldersPageTheLogFolder) {
  CSavedVariable savedUser("USER");
  qunsetenv("USER");
  StartProgram();
  const passwd* account = getpwuid(geteuid());
  ASSERT_NE(account, nullptr);
  const QString logon = QString::fromLocal8Bit(account->pw_name);
  ASSERT_NE(logon, g_userName);
  ASSERT_TRUE(g_logFolder.isEmpty()) << "no log or glitch file is written in this run";
  QString user;
  QString logFolder;
  LookAtSystemInformation([&](CPropertySheetPlus& sheet) {
    sheet.SetActivePage(3);
    Settle(30);
    user = ShownBeside(*sheet.GetPage(3), QStringLiteral("User: "));
    sheet.SetActivePage(1);
    Settle(30);
    for (const auto& [label, value] : static_cast<CSystemInfoPage*>(sheet.GetPage(1))->GetRows()) {
      if (label == QStringLiteral("Log / Glitch")) logFolder = value;
    }
    SaveShot(sheet, QStringLiteral("system_information_folders.png"));
  });
  EXPECT_EQ(user, logon);
  EXPECT_FALSE(logFolder.isEmpty());
  EXPECT_EQ(logFolder, GetLogFolderInUse());
  EXPECT_EQ(logFolder, g_roamingDataFolder);
  EXPECT_TRUE(g_logFolder.isEmpty());
  EXPECT_FALSE(QFile::exists(logFolder + QStringLiteral("/Zeph.log")));
  EXPECT_FALSE(QFile::exists(logFolder + QStringLiteral("/Zeph.err")));
}

// The display set-up measures the screen itself (1600 x 1000 here): a wide screen, so the
// shared fonts and the interface font take their large sizes; the System page and the log's
// description of the machine say the same.
TEST_F(SystemInformationTest, TheScreenIsMeasuredAndTheLogNamesTheMachine) {
  // The override folder takes the activity log of every run.
  const QString logs = QDir::homePath() + QStringLiteral("/Zephorin log");
  ASSERT_TRUE(QDir().mkpath(logs));
  StartProgram();
  const QSize screen = QGuiApplication::primaryScreen()->size();
  EXPECT_EQ(g_screenWidth, screen.width());
  EXPECT_EQ(g_screenHeight, screen.height());
  ASSERT_GE(screen.width(), 1600) << "the test's X server has a wide screen";
  EXPECT_EQ(GetUIFontSpec().GetSize(), 10);
  const auto fontOf = [](const char* face, int size, bool bold) {
    CFontSpec spec;
    spec.Set(QString::fromLatin1(face), size, bold, false);
    DcFont font;
    spec.CreateFont(&font, nullptr, 100, 0);
    return font;
  };
  EXPECT_EQ(GetBoldFont(), fontOf("Arial", 10, true));
  EXPECT_EQ(GetLargeBoldFont(), fontOf("Arial", 12, true));
  EXPECT_EQ(GetDialogFont(), fontOf("Segoe UI", 10, false));

  QString shown;
  LookAtSystemInformation([&](CPropertySheetPlus& sheet) {
    sheet.SetActivePage(2);
    Settle(30);
    shown = ShownBeside(*sheet.GetPage(2), QStringLiteral("Screen dimensions: "));
  });
  const QString dimensions = QStringLiteral("%1 x %2").arg(screen.width()).arg(screen.height());
  EXPECT_EQ(shown, dimensions);

  // The information block at the end of start-up.
  QFile log(logs + QStringLiteral("/Zeph.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("\r\nCurrent machine: ") + DescribeMachine() +
                            QStringLiteral("\r\n")));
  EXPECT_FALSE(DescribeMachine().isEmpty());
  EXPECT_TRUE(text.contains(QStringLiteral("\r\nScreen dimensions: ") + dimensions +
                            QStringLiteral("\r\n")));
  m_app.reset();
  QDir(logs).removeRecursively();
}

// The "Use" page counts the runs of the usage log also after a row that a power cut left
// longer than any row, a run of zero bytes in it.
TEST_F(SystemInformationTest, TheUsePageCountsTheRunsAfterAnOverlongRow) {
  StartProgram();
  ASSERT_NE(GetSharedDataFolder(0), 0);
  const QString path = g_sharedDataFolder + u'/' + QString::fromUtf16(g_usageLogName);
  ASSERT_TRUE(QFile::exists(path)) << "this run wrote no start row";
  const auto row = [](int day, int hour, int action) {
    StringTextOutput out;
    WriteTimeAndDate(out, CTime::FromLocal(2024, 3, day, hour, 0, 0),
                     kTimeDateComma | kTimeDateNoLineEnd);
    return (out.text() + QStringLiteral(",%1,336,jo\r\n").arg(action)).toLatin1();
  };
  QByteArray cut = row(2, 9, 1);
  cut.chop(2);
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("Time,Date,Action,Version,User\r\n" + row(1, 9, 1) + row(1, 10, 0) + cut +
               QByteArray(5000, '\0') + "\r\n" + row(3, 9, 1) + row(3, 11, 0));
  }
  QString runs;
  LookAtSystemInformation([&](CPropertySheetPlus& sheet) {
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
      if (sheet.GetPage(i)->windowTitle() != QStringLiteral("Use")) continue;
      sheet.SetActivePage(i);
      Settle(30);
      for (const auto& [label, value] :
           static_cast<CSystemInfoPage*>(sheet.GetPage(i))->GetRows()) {
        if (label == QStringLiteral("Successful runs:")) runs = value;
      }
      SaveShot(sheet, QStringLiteral("system_information_use.png"));
    }
  });
  EXPECT_EQ(runs, QStringLiteral("2"));
}

// A window position edited by hand in the settings file, far off any screen and too large to
// add up, brings the restored window wholly onto the desktop.
TEST_F(SystemInformationTest, AHandEditedWindowPositionIsHeldToTheDesktop) {
  StartProgram();
  CMainFrame& frame = Frame();
  g_windowPosition = {2147483000, -2147483000, 2000000000, 2000000000};
  g_windowPositionValid = 1;
  frame.showNormal();
  const QRect desktop = QGuiApplication::primaryScreen()->availableVirtualGeometry();
  (void)QTest::qWaitFor([&] { return desktop.contains(frame.geometry()); }, 2000);
  EXPECT_TRUE(desktop.contains(frame.geometry()))
      << frame.geometry().x() << "," << frame.geometry().y() << " " << frame.geometry().width()
      << "x" << frame.geometry().height();
  SaveShot(frame, QStringLiteral("main_window_hand_edited_position.png"));
}

}  // namespace
}  // namespace zeph::testing
