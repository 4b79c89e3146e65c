// Options > Manager: a standard user's sheet of disabled inputs that writes nothing; the
// save-name and start-folder choices written into the manager file; a printer value out of
// range keeps its printer; the sample drawings listed; pictures of the pages.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>

#include "app/managersheet.h"
#include "controls/filetypes.h"
#include "controls/table.h"
#include "sheets_fixture.h"
#include "support/appservices.h"
#include "support/datafolders.h"
#include "support/printer.h"
#include "support/registry.h"
#include "support/settings.h"
#include "support/sharedconfig.h"

namespace zeph::testing {
namespace {

// Points the shared settings folder at a fresh temporary folder and names the manager file in it,
// so each test's writes land where ManagerFile reads them. It also sets up two printers with known
// values.
class ManagerSheetTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    // Without a usable temporary folder, every path set below would point nowhere, so the test
    // stops here.
    ASSERT_TRUE(m_folder.isValid());
    g_sharedSettingsFolder = m_folder.path();
    g_managerFileName = QStringLiteral("Zeph.cmf");
    g_fileTypeDataFolder = m_folder.path() + QStringLiteral("/data");
    g_programPath = QStringLiteral("/opt/zeph/bin/zephorin");
    // Two known printers.
    g_printerCount = 2;
    g_printerNames[0] = QStringLiteral("Laser");
    g_printerNames[1] = QStringLiteral("Plotter");
    // Each array is reset to {} before entries 0 and 1 are set, so any later entries are zero and
    // no value carries over from an earlier test.
    g_printerLineThickness = {};
    g_printerLineThickness[0] = 2;
    g_printerLineThickness[1] = 3;
    g_printerArcThickness = {};
    g_printerHatchDotSize = {};
    // The chained assignment gives both printers an arc thickness and a hatch dot size of 1.
    for (std::size_t i = 0; i < 2; ++i) g_printerArcThickness[i] = g_printerHatchDotSize[i] = 1;
    // The first printer (Laser, line thickness 2) starts chosen; the out-of-range test asserts
    // this before it types anything.
    g_currentPrinter = 0;
  }
  void TearDown() override {
    // TheSampleDrawingsAreListed sets the samples folder, so it is cleared before the base fixture
    // resets the rest.
    g_samplesFolder.clear();
    SheetTest::TearDown();
  }
  // Reads the whole manager file as Latin-1, or gives an empty string when the file was never
  // written, so a contains() check then simply fails.
  QString ManagerFile() const {
    QFile file(m_folder.path() + QStringLiteral("/Zeph.cmf"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.readAll());
  }

  QTemporaryDir m_folder;
};

// Nine inputs spread over pages 0 to 5 must exist and be disabled for a standard user. OK must
// then write no manager file and show no message.
TEST_F(ManagerSheetTest, AStandardUserSeesEveryInputDisabledAndOkWritesNothing) {
  Play([](CPropertySheetPlus& sheet) {
    const struct {
      int page;
      int id;
    } inputs[] = {{0, kIdcSaveNameNo},    {1, kIdcKeepOptions}, {1, kIdcSaveOptionsForAll},
                  {2, kIdcStartPath},     {2, kIdcBrowse},      {3, kIdcLineThickness},
                  {3, kIdcColourPrinter}, {4, kIdcMoveSamples}, {5, kIdcRepairFileTypes}};
    for (const auto& input : inputs) {
      QWidget* control = On<QWidget>(sheet, input.page, input.id);
      // The page and id are streamed so that a failure names the input.
      ASSERT_NE(control, nullptr) << input.page << " " << input.id;
      EXPECT_FALSE(control->isEnabled()) << input.page << " " << input.id;
    }
    Ok(sheet);
  });
  EXPECT_EQ(ShowManagerSheet(nullptr, kPrivilegeStandardUser), kIdOk);
  EXPECT_FALSE(QFile::exists(m_folder.path() + QStringLiteral("/Zeph.cmf")));
  EXPECT_TRUE(m_presenter.shown().empty());
}

TEST_F(ManagerSheetTest, TheSaveNameAndTheStartFolderAreWrittenAsTheirTexts) {
  struct Case {
    int radio;
    const char* written;
    int mode;
  };
  // Each case gives a radio, the text expected in the file and the mode expected in
  // g_saveNameMode; the third radio writes "UserCorvDir", not its own name.
  const Case cases[] = {{kIdcSaveNameNo, "SaveName=No", kSaveNameNo},
                        {kIdcSaveNameMyDocuments, "SaveName=My Documents", kSaveNameMyDocuments},
                        {kIdcSaveNameAppData, "SaveName=UserCorvDir", kSaveNameUserCorvDir}};
  for (const Case& c : cases) {
    // Play replaces the runner on each pass, so each ShowManagerSheet call plays the script for
    // the current case.
    Play([&](CPropertySheetPlus& sheet) {
      On<QRadioButton>(sheet, 0, c.radio)->setChecked(true);
      On<QLineEdit>(sheet, 2, kIdcStartPath)->setText(QStringLiteral("Documents/Class 5"));
      Ok(sheet);
    });
    EXPECT_EQ(ShowManagerSheet(nullptr, kPrivilegeAdministrator), kIdOk);
    EXPECT_EQ(g_saveNameMode, c.mode);
    const QString written = ManagerFile();
    EXPECT_TRUE(written.contains(QString::fromLatin1(c.written))) << written.toStdString();
    // The start folder is written as typed, space included.
    EXPECT_TRUE(written.contains(QStringLiteral("Start=Documents/Class 5")));
  }
}

// Typing 25 and then choosing printer 1 is refused: the list returns to printer 0 and exactly one
// range message shows. Typing 7 and choosing again stores 7 for printer 0 and shows printer 1's
// own 3.
TEST_F(ManagerSheetTest, ALineThicknessOutOfRangeKeepsItsPrinter) {
  Play([this](CPropertySheetPlus& sheet) {
    auto* list = On<QComboBox>(sheet, 3, kIdcPrinterList);
    auto* page = static_cast<CEditPrintersPage*>(sheet.GetPage(3));
    ASSERT_EQ(list->currentIndex(), 0);
    // The text is set through the Qt property, so this works for whatever widget class the control
    // is.
    FindControl(*page, kIdcLineThickness)->setProperty("text", QStringLiteral("25"));
    list->setCurrentIndex(1);
    // The list is moved first and the handler is then called by hand; the handler is what checks
    // the old printer's value.
    page->OnPrinterChosen(1);
    EXPECT_EQ(list->currentIndex(), 0) << "the first printer stays";
    ASSERT_EQ(m_presenter.shown().size(), 1u);
    EXPECT_EQ(m_presenter.shown()[0].text, QStringLiteral("Enter an integer between 1 and 20."));
    // A good value goes to its printer when another is chosen, and OK stores it.
    FindControl(*page, kIdcLineThickness)->setProperty("text", QStringLiteral("7"));
    page->OnPrinterChosen(1);
    // 3 is printer 1's line thickness from SetUp.
    EXPECT_EQ(qobject_cast<QLineEdit*>(FindControl(*page, kIdcLineThickness))->text(),
              QStringLiteral("3"));
    Ok(sheet);
  });
  EXPECT_EQ(ShowManagerSheet(nullptr, kPrivilegeElevated), kIdOk);
  EXPECT_EQ(g_printerLineThickness[0], 7);
  // Printer 0 is marked saved after OK stores its new thickness.
  EXPECT_EQ(g_printerSaved[0], 1);
  // Printer 1 keeps 3, so the refused 25 reached neither printer.
  EXPECT_EQ(g_printerLineThickness[1], 3);
}

TEST_F(ManagerSheetTest, TheSampleDrawingsAreListed) {
  const QString samples = m_folder.path() + QStringLiteral("/samples");
  ASSERT_TRUE(QDir().mkpath(samples));
  // Three files are created but only two are drawings; the two-row case shows that notes.txt is
  // not listed.
  for (const char* name : {"house.zpd", "boat.zpd", "notes.txt"}) {
    QFile file(samples + u'/' + QString::fromLatin1(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  struct Case {
    QString folder;
    int rows;
  };
  // An empty samples folder setting lists no rows.
  const Case cases[] = {{QString(), 0}, {samples, 2}};
  for (const Case& c : cases) {
    g_samplesFolder = c.folder;
    // The value starts at -1 so that a script that never ran shows up as a mismatch.
    int rows = -1;
    Play([&](CPropertySheetPlus& sheet) {
      rows = On<CTableWnd>(sheet, 4, kIdcSamplesTable)->GetRowCount();
      Cancel(sheet);
    });
    ShowManagerSheet(nullptr, kPrivilegeElevated);
    EXPECT_EQ(rows, c.rows) << c.folder.toStdString();
  }
}

// One picture is saved per page; the check looks for index 5, the sixth page.
TEST_F(ManagerSheetTest, PicturesOfThePages) {
  Play([](CPropertySheetPlus& sheet) {
    SaveSheetPictures(sheet, QStringLiteral("manager"));
    Cancel(sheet);
  });
  ShowManagerSheet(nullptr, kPrivilegeElevated);
  EXPECT_TRUE(QFile::exists(QStringLiteral(ZEPH_RENDER_DIR "/manager_5.png")));
}

}  // namespace
}  // namespace zeph::testing
