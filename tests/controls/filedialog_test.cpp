// The program's file dialogs on Qt's own file dialog, played through the scripted dialog
// runner: filters, the last folder, the samples button and its help, and the chooser that
// goes on into the samples folder when the button was used.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "common/controlsdoubles.h"
#include "common/testdoubles.h"
#include "controls/dialogplus.h"
#include "controls/filezephodialog.h"
#include "controls_fixture.h"
#include "support/datafolders.h"
#include "support/picture.h"

namespace zeph::testing {
namespace {

// Drives the program's open and save dialogs, built on Qt's widget file dialog, through a scripted
// runner that receives each dialog in place of a modal loop and plays a person's actions on it.
// The fixture builds a temporary folder holding house.zpd, a samples subfolder with two files and
// an empty other subfolder. Each test installs a runner, then opens a dialog through
// CFileSamplesDialog, GetFileDialogs or ChoosePictureFile. It then checks the answer, path, last
// folder and samples flag that come back. The shared filter lists description and pattern pairs
// between '|' bars and ends with '||'.
const QString kDrawingFilter = QStringLiteral(
    " Zephorin files (*.zpd) |*.zpd| Backup files (*.zpk) |*.zpk| Symbol library files (*.zsy) "
    "|*.zsy| All files (*.*) |*.*||");

// Each test gets its own temporary tree, so a selected file or folder from one test cannot leak
// into another.
class FileDialogTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // A temporary folder that could not be made stops the test here, before any path built from it
    // is used.
    ASSERT_TRUE(m_files.isValid());
    // The absolute form is kept because the tests compare it with
    // QFileDialog::directory().absolutePath(), which gives absolute paths.
    m_folder = QDir(m_files.path()).absolutePath();
    // Both folders must exist: the samples folder is where the chooser goes on to, and other is a
    // folder the user browses into before pressing the button.
    ASSERT_TRUE(QDir(m_folder).mkpath(QStringLiteral("samples")));
    ASSERT_TRUE(QDir(m_folder).mkpath(QStringLiteral("other")));
    m_samples = m_folder + QStringLiteral("/samples");
    // Files must exist because the open dialogs are asked for existing files.
    Touch(m_folder + QStringLiteral("/house.zpd"));
    Touch(m_samples + QStringLiteral("/bridge.zpd"));
    Touch(m_samples + QStringLiteral("/sky.png"));
  }
  void TearDown() override {
    // The runners are locals of each test, so the global pointers are cleared before they go out
    // of scope. The samples folder global is also cleared, so a later test does not start from
    // this one's.
    SetDialogRunner(nullptr);
    SetFileDialogs(nullptr);
    g_samplesFolder.clear();
    ControlsTest::TearDown();
  }

  // Writes a single byte so the path exists as a non-empty regular file.
  static void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }

  // Looks the button up by its control id; nullptr means the dialog was built without the samples
  // button or the control is not a push button. The tests read nullptr as "no button".
  static QPushButton* SamplesButton(QDialog& dialog) {
    return qobject_cast<QPushButton*>(FindControl(dialog, kIdcSamplesButton));
  }

  QTemporaryDir m_files;
  QString m_folder;
  QString m_samples;
};

TEST_F(FileDialogTest, FiltersShowTheirDescriptionsWithTheRealPatterns) {
  // "*.*" becomes Qt's "*", and each description's own text is kept with the real patterns put in
  // brackets after it.
  EXPECT_EQ(FileFilterToNameFilters(kDrawingFilter),
            (QStringList{
                QStringLiteral("Zephorin files (*.zpd)"), QStringLiteral("Backup files (*.zpk)"),
                QStringLiteral("Symbol library files (*.zsy)"), QStringLiteral("All files (*)")}));
  // A description whose shown patterns differ from the real ones, several patterns, a
  // description without patterns and an empty pattern list.
  EXPECT_EQ(FileFilterToNameFilters(QStringLiteral(
                " Photo files (*.jpeg) |*.jpg;*.jpeg| Pictures |*.png| Anything || ||")),
            (QStringList{QStringLiteral("Photo files (*.jpg *.jpeg)"),
                         QStringLiteral("Pictures (*.png)"), QStringLiteral("Anything (*)")}));
  // An empty filter string gives an empty list.
  EXPECT_TRUE(FileFilterToNameFilters(QString()).isEmpty());
}

// Without ShowSamplesButton the dialog has no extra button. kOfnFileMustExist gives Qt's
// ExistingFile mode, and the first filter pair is the one selected.
TEST_F(FileDialogTest, WithoutTheButtonFlagItIsThePlainDialogAndOkGivesTheFile) {
  CScriptedDialogRunner runner([this](QDialog& dialog) {
    auto& files = static_cast<QFileDialog&>(dialog);
    EXPECT_EQ(SamplesButton(dialog), nullptr);
    EXPECT_TRUE(files.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(files.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(files.selectedNameFilter(), QStringLiteral("Zephorin files (*.zpd)"));
    files.selectFile(m_folder + QStringLiteral("/house.zpd"));
    dialog.accept();
  });
  SetDialogRunner(&runner);
  CFileSamplesDialog dialog(true, QStringLiteral("zpd"), QString(),
                            kOfnFileMustExist | kOfnHideReadOnly, kDrawingFilter, nullptr);
  dialog.setDirectory(m_folder);
  // An accepted dialog answers kIdOk, leaves the samples flag at 0, and its last folder is the
  // folder of the chosen file.
  EXPECT_EQ(dialog.DoModal(), kIdOk);
  EXPECT_EQ(dialog.WasSamplesChosen(), 0);
  EXPECT_EQ(dialog.GetPathName(), m_folder + QStringLiteral("/house.zpd"));
  EXPECT_EQ(dialog.GetLastFolder(), m_folder);
}

TEST_F(FileDialogTest, TheSamplesButtonCancelsWithTheChosenFlagAndTheLastFolderIsTheOneShown) {
  CScriptedDialogRunner runner([this](QDialog& dialog) {
    auto& files = static_cast<QFileDialog&>(dialog);
    // The user looks into another folder first.
    files.setDirectory(m_folder + QStringLiteral("/other"));
    QPushButton* button = SamplesButton(dialog);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("&Sample files ..."));
    // The fixed size makes the saved picture of the dialog with its extra button comparable from
    // run to run.
    dialog.resize(640, 420);
    dialog.grab().save(RenderPath(QStringLiteral("file_dialog_samples_button.png")));
    // Clicking ends the dialog. DoModal then answers kIdCancel with the samples flag set and no
    // path.
    button->click();
  });
  SetDialogRunner(&runner);
  CFileSamplesDialog dialog(true, QStringLiteral("zpd"), QString(), kOfnFileMustExist,
                            kDrawingFilter, nullptr);
  dialog.setDirectory(m_folder);
  // The argument 1 turns the button on; it must be set before DoModal, which builds the dialog.
  dialog.ShowSamplesButton(1);
  EXPECT_EQ(dialog.DoModal(), kIdCancel);
  EXPECT_EQ(dialog.WasSamplesChosen(), 1);
  EXPECT_TRUE(dialog.GetPathName().isEmpty());
  EXPECT_EQ(dialog.GetLastFolder(), m_folder + QStringLiteral("/other"));

  // Cancelled the ordinary way: not chosen, the folder still remembered.
  CScriptedDialogRunner cancel([](QDialog& dialog) { dialog.reject(); });
  SetDialogRunner(&cancel);
  EXPECT_EQ(dialog.DoModal(), kIdCancel);
  EXPECT_EQ(dialog.WasSamplesChosen(), 0);
  EXPECT_EQ(dialog.GetLastFolder(), m_folder + QStringLiteral("/other"));
}

TEST_F(FileDialogTest, HelpKeyAnswersOnlyOverTheSamplesButton) {
  // A shown host window is used as parent so the dialog can become the active window and receive
  // real key events.
  ShowHost();
  CFileSamplesDialog dialog(true, QStringLiteral("zpd"), QString(), 0, kDrawingFilter,
                            m_host.get());
  dialog.setDirectory(m_folder);
  dialog.ShowSamplesButton(1);
  CScriptedDialogRunner runner([](QDialog& window) {
    auto& files = static_cast<CFileSamplesDialog&>(window);
    // The runner replaces exec, so the dialog has to be shown and activated by hand before keys
    // can reach its focused widget.
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QPushButton* button = SamplesButton(window);
    ASSERT_NE(button, nullptr);
    // Elsewhere in the dialog: no help at all.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    EXPECT_TRUE(TestHelpViewer().requests().empty());
    button->setFocus();
    QTest::keyClick(button, Qt::Key_F1);
    // Calling OnHelpInfo directly while the button has focus returns true and shows the page
    // again. This is why two identical pages are expected below.
    EXPECT_TRUE(files.OnHelpInfo());
    window.reject();
  });
  SetDialogRunner(&runner);
  // The answer is not checked; only the help pages requested during the run matter.
  dialog.DoModal();
  EXPECT_EQ(HelpPagesShown(),
            (std::vector<QString>{QStringLiteral("html/sample_files_button.htm"),
                                  QStringLiteral("html/sample_files_button.htm")}));
}

TEST_F(FileDialogTest, SaveDialogAddsTheDefaultExtensionAndLeavesTheReplaceQuestionToTheCaller) {
  CScriptedDialogRunner runner([this](QDialog& dialog) {
    auto& files = static_cast<QFileDialog&>(dialog);
    // The save request gives Qt's save mode with the overwrite question switched off, so asking
    // about replacing a file is left to the caller.
    EXPECT_EQ(files.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(files.testOption(QFileDialog::DontConfirmOverwrite));
    files.selectFile(m_folder + QStringLiteral("/house"));
    dialog.accept();
  });
  SetDialogRunner(&runner);
  // Puts the Qt-based implementation behind GetFileDialogs, which the request is then sent
  // through.
  InstallFileDialogs();
  FileDialogRequest request;
  request.open = false;
  request.defaultExtension = QStringLiteral("zpd");
  request.filter = kDrawingFilter;
  request.title = QStringLiteral("Saving the drawing");
  request.initialFolder = m_folder;
  const FileDialogResult result = GetFileDialogs().ShowFileDialog(request);
  EXPECT_EQ(result.answer, kIdOk);
  EXPECT_FALSE(result.samplesChosen);
  // The typed name "house" had no extension, so the default "zpd" was added: house becomes
  // house.zpd.
  EXPECT_EQ(result.path, m_folder + QStringLiteral("/house.zpd"));
  EXPECT_EQ(result.lastFolder, m_folder);
}

TEST_F(FileDialogTest, TheSaveDialogReportsTheFilterChosenAndAddsItsExtension) {
  const QString filter = QStringLiteral(
      " Drawing file (*.zpd) |*.zpd| Symbol library file (*.zsy) |*.zsy| All Files (*.*) |*.*||");
  struct Case {
    const char* name;
    int first;   // the filter the request selects
    int chosen;  // the filter the person picks, from 1
    const char* path;
  };
  // filterIndex counts from 1. A pick of the third entry, whose pattern is "*", gives no extension
  // of its own, so the default "zpd" is added instead.
  const Case cases[] = {
      {"drawing files kept", 1, 1, "/house.zpd"},
      {"symbol library files picked", 1, 2, "/house.zsy"},
      {"symbol library files first", 2, 2, "/house.zsy"},
      {"all files give the default extension", 2, 3, "/house.zpd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each case and captured by reference, so the value read after the run is the one
    // from this case's dialog.
    int shownFirst = 0;
    CScriptedDialogRunner runner([&](QDialog& dialog) {
      auto& files = static_cast<QFileDialog&>(dialog);
      // fileTypeCombo is the object name of the filter list inside Qt's widget file dialog.
      auto* types = files.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      ASSERT_NE(types, nullptr);
      // Qt's combo index counts from 0, so adding 1 turns it into the request's numbering. With
      // first = 2 the combo must show index 1.
      shownFirst = types->currentIndex() + 1;
      // As the list does when a person picks an entry.
      types->setCurrentIndex(c.chosen - 1);
      // setCurrentIndex alone does not emit activated, so both user signals are emitted by hand
      // for the dialog to react as it would to a real pick.
      emit types->activated(c.chosen - 1);
      emit types->textActivated(types->currentText());
      files.selectFile(m_folder + QStringLiteral("/house"));
      dialog.accept();
    });
    SetDialogRunner(&runner);
    InstallFileDialogs();
    FileDialogRequest request;
    request.open = false;
    request.defaultExtension = QStringLiteral("zpd");
    request.filter = filter;
    request.filterIndex = c.first;
    request.initialFolder = m_folder;
    const FileDialogResult result = GetFileDialogs().ShowFileDialog(request);
    EXPECT_EQ(shownFirst, c.first);
    EXPECT_EQ(result.answer, kIdOk);
    EXPECT_EQ(result.filterIndex, c.chosen);
    EXPECT_EQ(result.path, m_folder + QLatin1String(c.path));
  }
}

// The program's picture chooser with these dialogs installed: the samples button leads to a
// second dialog in the samples folder, without the button, and its choice is the answer.
TEST_F(FileDialogTest, TheSamplesButtonSwitchesTheChooserToTheSamplesFolder) {
  // The chooser reads this global to know which folder its second dialog opens in.
  g_samplesFolder = m_samples;
  InstallFileDialogs();
  std::vector<QString> shownFolders;
  std::vector<bool> hadButton;
  CScriptedDialogRunner runner([&](QDialog& dialog) {
    auto& files = static_cast<QFileDialog&>(dialog);
    shownFolders.push_back(files.directory().absolutePath());
    hadButton.push_back(SamplesButton(dialog) != nullptr);
    // The first dialog has the button and presses it. The second, opened in the samples folder
    // without the button, picks sky.png and accepts.
    if (SamplesButton(dialog) != nullptr) {
      SamplesButton(dialog)->click();
    } else {
      files.selectFile(m_samples + QStringLiteral("/sky.png"));
      dialog.accept();
    }
  });
  SetDialogRunner(&runner);
  QString path = m_folder + QStringLiteral("/house.png");
  // ChoosePictureFile returns 1 when a file was chosen and writes the choice back into path. path
  // starts as a file in the top folder, which is why the first dialog shows that folder.
  ASSERT_EQ(ChoosePictureFile(path, QStringLiteral("Picture")), 1);
  EXPECT_EQ(path, m_samples + QStringLiteral("/sky.png"));
  EXPECT_EQ(runner.runs(), 2);
  EXPECT_EQ(shownFolders, (std::vector<QString>{m_folder, m_samples}));
  EXPECT_EQ(hadButton, (std::vector<bool>{true, false}));
  // The first dialog's folder is the one the chooser starts from next time.
  EXPECT_EQ(g_lastPictureFolder, m_folder);
}

}  // namespace
}  // namespace zeph::testing
