// The system information sheet: the time zone as shown, a machine without printers, a
// missing usage file, and the two settings it may change (the log file with its messages).
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHelpEvent>
#include <QTemporaryDir>
#include <QToolTip>

#include "app/sysinfosheet.h"
#include "controls/table.h"
#include "sheets_fixture.h"
#include "support/appservices.h"
#include "support/datafolders.h"
#include "support/log.h"
#include "support/printer.h"
#include "support/settings.h"

namespace zeph::testing {
namespace {

// Fixture: machine-setting writes go to a hook that records them as key=value and answers
// m_writeResult. Shared data and settings point at a temporary folder.
class SysInfoSheetTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    GetLogHooks().writeMachineSetting = [this](const QString& key, const QString& value) {
      m_written.push_back(key + u'=' + value);
      return m_writeResult;
    };
    ASSERT_TRUE(m_folder.isValid());
    m_savedData = g_sharedDataFolder;
    g_sharedDataFolder = m_folder.path();
    g_sharedSettingsFolder = m_folder.path();
    // The settings name is fixed here, so the sheet reads from the temporary folder.
    g_machineSettingsName = QStringLiteral("Zeph.lmf");
  }
  void TearDown() override {
    g_sharedDataFolder = m_savedData;
    SheetTest::TearDown();
  }
  // The rows a page showed as it opened.
  std::vector<std::pair<QString, QString>> RowsOf(int page) {
    // Play registers the script first; ShowSystemInformation then opens the sheet and runs it. The
    // rows are read after the page has been made active.
    std::vector<std::pair<QString, QString>> rows;
    Play([&](CPropertySheetPlus& sheet) {
      sheet.SetActivePage(page);
      rows = static_cast<CSystemInfoPage*>(sheet.GetPage(page))->GetRows();
      Cancel(sheet);
    });
    ShowSystemInformation(nullptr);
    return rows;
  }
  static QString ValueOf(const std::vector<std::pair<QString, QString>>& rows,
                         const QString& label) {
    for (const auto& [name, value] : rows) {
      if (name == label) return value;
    }
    return QStringLiteral("<none>");
  }

  QTemporaryDir m_folder;
  QString m_savedData;
  QStringList m_written;
  int m_writeResult = 1;
};

TEST_F(SysInfoSheetTest, TimeZoneOffsets) {
  const struct {
    int seconds;
    const char* shown;
  } cases[] = {{3600, "+1:00.00"}, {0, "0:00.00"}, {-19800, "-5:30.00"}, {20700, "+5:45.00"}};
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTimeZoneOffset(c.seconds), QString::fromLatin1(c.shown)) << c.seconds;
  }
}

TEST_F(SysInfoSheetTest, AMachineWithoutPrinters) {
  // Page 4 holds the printer rows. With no printers it shows "None available" and the colour as
  // "Unknown".
  const auto rows = RowsOf(4);
  EXPECT_EQ(ValueOf(rows, QStringLiteral("Printer: ")), QStringLiteral("None available"));
  EXPECT_EQ(ValueOf(rows, QStringLiteral("Colour: ")), QStringLiteral("Unknown"));
  g_printerCount = 1;
  g_printerNames[0] = QStringLiteral("Laser");
  // Index 3 is beyond the one printer there is, so the row reads "Illegal selection". Index 0
  // names "Laser".
  g_currentPrinter = 3;
  EXPECT_EQ(ValueOf(RowsOf(4), QStringLiteral("Printer: ")), QStringLiteral("Illegal selection"));
  g_currentPrinter = 0;
  EXPECT_EQ(ValueOf(RowsOf(4), QStringLiteral("Printer: ")), QStringLiteral("Laser"));
}

TEST_F(SysInfoSheetTest, AMissingUsageFile) {
  const auto rows = RowsOf(6);
  // Page 6 shows the missing usage file in the first row and has no Crashes row at all.
  EXPECT_EQ(ValueOf(rows, QStringLiteral("Successful runs:")), QStringLiteral("Missing csv file."));
  EXPECT_EQ(ValueOf(rows, QStringLiteral("Crashes:")), QStringLiteral("<none>"));
}

TEST_F(SysInfoSheetTest, TheLogBoxSwitchesTheLogFileAndSavesTheSetting) {
  g_logFileOption = false;
  g_loggingOn = false;
  Play([](CPropertySheetPlus& sheet) {
    // Page 8 holds the log-file box.
    On<QCheckBox>(sheet, 8, kIdcSaveLog)->setChecked(true);
    Ok(sheet);
  });
  EXPECT_EQ(ShowSystemInformation(nullptr), kIdOk);
  EXPECT_TRUE(g_logFileOption);
  EXPECT_TRUE(g_loggingOn) << "the log file is written at once";
  EXPECT_TRUE(m_presenter.shown().empty());
  // Only the changed setting is written, as LogFile=Yes.
  EXPECT_EQ(m_written, QStringList{QStringLiteral("LogFile=Yes")});
  // Switched off and saved: the user hears it holds for the next run.
  Play([](CPropertySheetPlus& sheet) {
    On<QCheckBox>(sheet, 8, kIdcSaveLog)->setChecked(false);
    Ok(sheet);
  });
  ShowSystemInformation(nullptr);
  EXPECT_FALSE(g_logFileOption);
  ASSERT_EQ(m_presenter.shown().size(), 1u);
  EXPECT_TRUE(m_presenter.shown()[0].text.startsWith(QStringLiteral("The new setting for saving")));
  // The globals are reset so logging does not carry over into other tests.
  g_loggingOn = false;
}

TEST_F(SysInfoSheetTest, ASettingThatCannotBeSavedHoldsForThisRunWithAWarning) {
  // Every write now fails. Both settings must still take effect, both writes are attempted, and a
  // warning is shown for each, in the order they were written.
  m_writeResult = 0;
  g_showGlitch = false;
  g_logFileOption = false;
  Play([](CPropertySheetPlus& sheet) {
    On<QCheckBox>(sheet, 7, kIdcShowGlitches)->setChecked(true);
    On<QCheckBox>(sheet, 8, kIdcSaveLog)->setChecked(true);
    Ok(sheet);
  });
  ShowSystemInformation(nullptr);
  EXPECT_TRUE(g_showGlitch);
  EXPECT_TRUE(g_logFileOption);
  EXPECT_EQ(m_written,
            (QStringList{QStringLiteral("ShowGlitch=Yes"), QStringLiteral("LogFile=Yes")}));
  ASSERT_EQ(m_presenter.shown().size(), 2u);
  EXPECT_TRUE(m_presenter.shown()[0].text.contains(QStringLiteral("showing glitches")));
  EXPECT_TRUE(m_presenter.shown()[1].text.contains(QStringLiteral("saving the log file")));
  g_showGlitch = false;
  g_loggingOn = false;
}

// A long folder (a home folder deep down) is shown on one line of the Folders page, its middle
// left out, and the whole is its row's tool tip: the sheet keeps the size it has with short
// folders.
TEST_F(SysInfoSheetTest, ALongFolderIsShownOnOneLineWithTheWholeAsItsToolTip) {
  // Points both folders at the given path and visits every page to take the largest size hint. On
  // page 1 it then sends a tool-tip event to each row and collects the tips.
  const auto sizeWith = [this](const QString& folder, QStringList* tips) {
    g_documentsFolder = folder;
    g_samplesFolder = folder + QStringLiteral("/Samples");
    QSize most;
    Play([&most, tips](CPropertySheetPlus& sheet) {
      for (int i = 0; i < sheet.GetPageCount(); ++i) {
        sheet.SetActivePage(i);
        QApplication::processEvents();
        most = most.expandedTo(sheet.sizeHint());
      }
      sheet.SetActivePage(1);
      sheet.show();
      QApplication::processEvents();
      auto* table = sheet.GetPage(1)->findChild<CTableWnd*>();
      if (table != nullptr && tips != nullptr) {
        for (int row = 0; row < table->GetRowCount(); ++row) {
          EXPECT_EQ(table->GetRowLineCount(row), 1) << row;
          // The point lies at the vertical middle of the row: body top, plus line height times the
          // row, plus half a line.
          const QPoint at(table->width() / 2, table->GetBodyTop() + table->GetLineHeight() * row +
                                                  table->GetLineHeight() / 2);
          QHelpEvent help(QEvent::ToolTip, at, table->mapToGlobal(at));
          QApplication::sendEvent(table, &help);
          *tips << QToolTip::text();
        }
      }
      Cancel(sheet);
    });
    ShowSystemInformation(nullptr);
    return most;
  };
  const QString deep = QStringLiteral("/home/") + QString(40, u'd') +
                       QStringLiteral("/a folder of a long name/") + QString(200, u'x');
  QStringList tips;
  const QSize shortFolders = sizeWith(QStringLiteral("/home/a/Documents"), nullptr);
  // The deep folder must leave the sheet's largest size the same as with short folders.
  EXPECT_EQ(sizeWith(deep, &tips), shortFolders);
  EXPECT_TRUE(tips.contains(deep)) << tips.join(u'|').toStdString();
  EXPECT_TRUE(tips.contains(deep + QStringLiteral("/Samples"))) << tips.join(u'|').toStdString();
}

TEST_F(SysInfoSheetTest, PicturesOfThePages) {
  Play([](CPropertySheetPlus& sheet) {
    SaveSheetPictures(sheet, QStringLiteral("sysinfo"));
    Cancel(sheet);
  });
  ShowSystemInformation(nullptr);
  // The picture of page 8 must exist in ZEPH_RENDER_DIR.
  EXPECT_TRUE(QFile::exists(QStringLiteral(ZEPH_RENDER_DIR "/sysinfo_8.png")));
}

}  // namespace
}  // namespace zeph::testing
