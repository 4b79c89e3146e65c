/*
 * Builds and runs the System Manager property sheet, where an administrator edits settings shared
 * by all users: how names are saved, whether options are kept, the start folder, each printer's
 * drawing settings and the sample files. The sheet's constructor copies the program-wide values
 * into the pages' members. Each page builds its controls in OnInitDialog and then calls
 * FinishOpening, which disables the listed inputs on a read-only page, and its DoDataExchange
 * moves the members to and from the controls. The printers page keeps its own copy of every
 * printer's values and edits one printer at a time. Only when the sheet ends with OK does
 * WriteSettings copy the members back into the globals and write the manager and printer files.
 */
#include "app/managersheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/sheetexchange.h"
#include "controls/filetypes.h"
#include "controls/folderbrowser.h"
#include "controls/table.h"
#include "platform/presenter.h"
#include "support/constants.h"
#include "support/datafolders.h"
#include "support/log.h"
#include "support/options.h"
#include "support/registry.h"
#include "support/settings.h"
#include "support/sharedconfig.h"
#include "support/strings.h"
#include "support/uiutil.h"

namespace zeph {

namespace {

// Help topics the pages report, message ids, and the inclusive 1..20 range that each printer
// setting must fall within.
constexpr int kTopicKeepOptions = 59;
constexpr int kTopicPrinters = 60;
constexpr int kTopicSampleFiles = 61;
constexpr int kTopicSaveName = 62;
constexpr int kTopicWorkFolder = 63;
constexpr int kIdsSavedForAllUsers = 1262;
constexpr int kIdsEnterIntegerBetween = 61714;
constexpr int kSmallestSetting = 1;
constexpr int kLargestSetting = 20;

// Shows the range message with its two placeholders filled by the bounds, for example 1 and 20, in
// an OK box with an exclamation icon.
void ShowIntegerRange() {
  const QString text =
      LoadProgramString(kIdsEnterIntegerBetween).arg(kSmallestSetting).arg(kLargestSetting);
  GetPresenter().ShowMessageBox(text, QString::fromUtf16(kProductName), kMbOk | kMbIconExclamation);
}

// A folder shown on one line whatever its length: as much of it as fits, its middle left out,
// and the whole in the tool tip. It asks for no width of its own, so a long folder never
// widens the sheet.
class CFolderLabel final : public QLabel {
 public:
  // With an Ignored horizontal policy the layout does not use the label's text width, so it may
  // make the label narrower than the full folder.
  explicit CFolderLabel(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  void SetFolder(const QString& folder) {
    m_folder = folder;
    setToolTip(folder);
    ShowFitted();
  }

 protected:
  // The elided text depends on the width the layout has just given, so it is worked out again
  // after every resize.
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    ShowFitted();
  }

 private:
  void ShowFitted() {
    // contentsRect leaves out the frame and margins, so the elided text fits inside them; an empty
    // folder shows as empty text.
    setText(fontMetrics().elidedText(m_folder, Qt::ElideMiddle, contentsRect().width()));
  }

  QString m_folder;
};

// Adds one form row holding a narrow line edit that carries the control id, which is how the
// exchange and FinishOpening find it; the page owns the edit.
QLineEdit* SettingEdit(QWidget& page, QFormLayout& layout, int id, const QString& label) {
  auto* edit = new QLineEdit(&page);
  SetControlId(edit, id);
  edit->setMaximumWidth(60);
  layout.addRow(label, edit);
  return edit;
}

}  // namespace

// ---- The pages' base ----

CManagerPage::CManagerPage(int templateId, const QString& caption, int helpTopic)
    : CPropertyPagePlus(templateId, 0), m_helpTopic(helpTopic) {
  setWindowTitle(caption);
}

// Must run after the page's controls exist, because inputs are disabled by finding them by id; an
// empty list disables nothing, even on a read-only page.
void CManagerPage::FinishOpening(std::initializer_list<int> inputs) {
  CPropertyPagePlus::OnInitDialog();
  CreateBackgroundBrush(static_cast<ColourRef>(-1));
  if (m_readOnly != 0) {
    for (int id : inputs) EnableControl(id, 0);
  }
}

// ---- Save name ----

CEditSaveNamePage::CEditSaveNamePage()
    : CManagerPage(4233, QStringLiteral("Save name"), kTopicSaveName) {}

// One radio button per save mode, in id order; the exchange maps the checked button's position, 0
// to 3, to m_choice.
bool CEditSaveNamePage::OnInitDialog() {
  auto* layout = new QVBoxLayout(this);
  const struct {
    int id;
    const char* caption;
  } radios[] = {{kIdcSaveNameRegistry, "Save the user's name in their Registry entry"},
                {kIdcSaveNameAppData, "Save the user's name in their Application Data folder"},
                {kIdcSaveNameMyDocuments, "Save the user's name in their My Documents folder"},
                {kIdcSaveNameNo, "Do not allow the user to save their name"}};
  for (const auto& radio : radios) {
    auto* button = new QRadioButton(QString::fromLatin1(radio.caption), this);
    SetControlId(button, radio.id);
    layout->addWidget(button);
  }
  layout->addStretch(1);
  FinishOpening(
      {kIdcSaveNameRegistry, kIdcSaveNameAppData, kIdcSaveNameMyDocuments, kIdcSaveNameNo});
  // Loads m_choice into the buttons; the result of that exchange is the page's result.
  return UpdateData(false);
}

void CEditSaveNamePage::DoDataExchange(CDataExchange& dx) {
  DDX_Radio(dx, *this,
            {kIdcSaveNameRegistry, kIdcSaveNameAppData, kIdcSaveNameMyDocuments, kIdcSaveNameNo},
            m_choice);
}

// ---- Keep options ----

CEditKeepOptionsPage::CEditKeepOptionsPage()
    : CManagerPage(4234, QStringLiteral("Keep options"), kTopicKeepOptions) {}

bool CEditKeepOptionsPage::OnInitDialog() {
  auto* layout = new QVBoxLayout(this);
  auto* box = new QCheckBox(QStringLiteral("&Allow each user to keep their options on disk"), this);
  SetControlId(box, kIdcKeepOptions);
  layout->addWidget(box);
  auto* save =
      new QPushButton(QStringLiteral("&Save the current option values for all users"), this);
  SetControlId(save, kIdcSaveOptionsForAll);
  // The button writes the options file at once, whether the sheet later ends with OK or Cancel.
  connect(save, &QPushButton::clicked, this, &CEditKeepOptionsPage::OnSaveForAll);
  layout->addWidget(save, 0, Qt::AlignLeft);
  layout->addStretch(1);
  FinishOpening({kIdcKeepOptions, kIdcSaveOptionsForAll});
  return UpdateData(false);
}

void CEditKeepOptionsPage::DoDataExchange(CDataExchange& dx) {
  DDX_Check(dx, *this, kIdcKeepOptions, m_keepOptions);
}

void CEditKeepOptionsPage::OnSaveForAll() {
  // A zero result from the write counts as a failure and brings up the warning.
  if (WriteOptionsFile(1) != 0) {
    ShowInformation(kIdsSavedForAllUsers);
  } else {
    ShowWarning(kIdsCannotChangeSettings);
  }
}

// ---- Start in ----

CEditFolderPage::CEditFolderPage()
    : CManagerPage(4221, QStringLiteral("Start in"), kTopicWorkFolder) {}

bool CEditFolderPage::OnInitDialog() {
  auto* layout = new QHBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("&Pathname:"), this);
  auto* edit = new QLineEdit(this);
  SetControlId(edit, kIdcStartPath);
  label->setBuddy(edit);
  auto* browse = new QPushButton(QStringLiteral("&Browse"), this);
  SetControlId(browse, kIdcBrowse);
  connect(browse, &QPushButton::clicked, this, &CEditFolderPage::OnBrowse);
  layout->addWidget(label);
  layout->addWidget(edit, 1);
  layout->addWidget(browse);
  layout->setAlignment(Qt::AlignTop);
  FinishOpening({kIdcStartPath, kIdcBrowse});
  return UpdateData(false);
}

void CEditFolderPage::DoDataExchange(CDataExchange& dx) {
  // Only the start path is exchanged, and nothing is done once an earlier step of the same
  // exchange has failed.
  auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kIdcStartPath));
  if (edit == nullptr || dx.Failed()) return;
  if (dx.IsSaving()) {
    // A folder the manager file cannot hold is said here, and the file is left as it was;
    // the folder as the file holds it stays as its own bytes, whatever they are.
    if (edit->text() != g_managerStartFolder && !CanSettingsFileHold(edit->text())) {
      // The edit is prepared before the warning, so the user is returned to the text that was
      // refused.
      dx.PrepareEditCtrl(kIdcStartPath);
      ShowWarning(kIdsNameCannotBeKept);
      dx.Fail();
      return;
    }
    m_path = edit->text();
  } else {
    edit->setText(m_path);
  }
}

// The folder browser opens at the edit's text; cancelling it gives an empty string, which leaves
// the edit unchanged.
void CEditFolderPage::OnBrowse() {
  auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kIdcStartPath));
  if (edit == nullptr) return;
  const QString chosen = BrowseForFolder(this, QStringLiteral("Please select a folder."),
                                         kBifReturnOnlyFsDirs, edit->text(), 0);
  if (chosen.isEmpty()) return;
  const QString symbolic = ContractSamplePath(chosen);
  // When ContractSamplePath gives an empty result, the full chosen path is put in the edit
  // instead.
  edit->setText(symbolic.isEmpty() ? chosen : symbolic);
}

// ---- Printers ----

CEditPrintersPage::CEditPrintersPage()
    : CManagerPage(4257, QStringLiteral("Printers"), kTopicPrinters) {
  // Copies every slot of the table, not just g_printerCount of them, so the page's arrays mirror
  // the globals until WriteSettings compares them.
  for (int i = 0; i < kPrinterTableSize; ++i) {
    const auto index = static_cast<std::size_t>(i);
    m_line[index] = g_printerLineThickness[index];
    m_arc[index] = g_printerArcThickness[index];
    m_hatch[index] = g_printerHatchDotSize[index];
    m_colour[index] = g_printerIsColour[index];
  }
}

bool CEditPrintersPage::OnInitDialog() {
  auto* layout = new QFormLayout(this);
  m_list = new QComboBox(this);
  SetControlId(m_list, kIdcPrinterList);
  // The list is capped by both the printer count and the table size, so a list index is always a
  // valid slot.
  for (int i = 0; i < g_printerCount && i < kPrinterTableSize; ++i) {
    m_list->addItem(g_printerNames[static_cast<std::size_t>(i)]);
  }
  layout->addRow(QStringLiteral("Printer:"), m_list);
  SettingEdit(*this, *layout, kIdcLineThickness, QStringLiteral("Line thickness:"));
  SettingEdit(*this, *layout, kIdcArcThickness, QStringLiteral("Arc thickness:"));
  SettingEdit(*this, *layout, kIdcHatchDotSize, QStringLiteral("Hatch dot size:"));
  auto* colour = new QCheckBox(QStringLiteral("Colour printer"), this);
  SetControlId(colour, kIdcColourPrinter);
  layout->addRow(QString(), colour);
  FinishOpening({kIdcLineThickness, kIdcArcThickness, kIdcHatchDotSize, kIdcColourPrinter});
  // Without a valid current printer, no values are loaded into the edits.
  if (g_currentPrinter >= 0 && g_currentPrinter < g_printerCount) ShowPrinter(g_currentPrinter);
  // activated is emitted only when the user makes a choice, so the setCurrentIndex calls in
  // ShowPrinter and OnPrinterChosen do not re-enter OnPrinterChosen.
  connect(m_list, &QComboBox::activated, this, &CEditPrintersPage::OnPrinterChosen);
  return true;
}

void CEditPrintersPage::DoDataExchange(CDataExchange& dx) {
  // Each setting passes through a short: loading narrows the 32-bit value, and saving checks the
  // typed number, so 25 shows the range message and fails the exchange, leaving the member as it
  // was.
  const auto setting = [&](int id, std::int32_t& value) {
    std::int16_t number = static_cast<std::int16_t>(value);
    DDX_Short(dx, id, number);
    if (dx.Failed() || !dx.IsSaving()) return;
    if (number < kSmallestSetting || number > kLargestSetting) {
      ShowIntegerRange();
      dx.Fail();
      return;
    }
    value = number;
  };
  setting(kIdcLineThickness, m_shownLine);
  setting(kIdcArcThickness, m_shownArc);
  setting(kIdcHatchDotSize, m_shownHatch);
  DDX_Check(dx, *this, kIdcColourPrinter, m_shownColour);
}

// Stores the edits into the shown printer's slot. It returns false only when the exchange fails,
// so the caller can keep the user on that printer.
bool CEditPrintersPage::TakeShownValues() {
  // Read-only values cannot have been changed.
  if (m_shown < 0 || IsReadOnly() != 0) return true;
  if (!UpdateData(true)) return false;
  const auto index = static_cast<std::size_t>(m_shown);
  m_line[index] = m_shownLine;
  m_arc[index] = m_shownArc;
  m_hatch[index] = m_shownHatch;
  m_colour[index] = m_shownColour;
  return true;
}

// Callers check that the index is in range. This loads the slot's values into the shown members
// and then pushes them into the edits.
void CEditPrintersPage::ShowPrinter(int index) {
  const auto at = static_cast<std::size_t>(index);
  m_shown = static_cast<std::int16_t>(index);
  m_shownLine = m_line[at];
  m_shownArc = m_arc[at];
  m_shownHatch = m_hatch[at];
  m_shownColour = m_colour[at];
  if (m_list != nullptr) m_list->setCurrentIndex(index);
  UpdateData(false);
}

void CEditPrintersPage::OnPrinterChosen(int index) {
  // Choosing the printer already shown does nothing; if its values cannot be saved, the list is
  // set back to it so the list and the edits stay in step.
  if (index == m_shown) return;
  if (!TakeShownValues()) {
    if (m_list != nullptr) m_list->setCurrentIndex(m_shown);
    return;
  }
  if (index >= 0 && index < g_printerCount) ShowPrinter(index);
}

// Leaving the page stores the shown printer's values, and fails while they are out of range.
bool CEditPrintersPage::OnKillActive() { return TakeShownValues(); }

// ---- Sample files ----

CSampleFilesPage::CSampleFilesPage()
    : CManagerPage(4262, QStringLiteral("Sample files"), kTopicSampleFiles) {}

bool CSampleFilesPage::OnInitDialog() {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("The sample files are currently stored in:"), this));
  auto* folder = new CFolderLabel(this);
  SetControlId(folder, kIdcSamplesFolder);
  layout->addWidget(folder);
  layout->addWidget(new QLabel(QStringLiteral("Sample files:"), this));
  auto* table = new CTableWnd(this);
  SetControlId(table, kIdcSamplesTable);
  table->setMinimumSize(300, 140);
  layout->addWidget(table, 1);
  auto* move =
      new QPushButton(QStringLiteral("&Move the sample files to the network server"), this);
  SetControlId(move, kIdcMoveSamples);
  layout->addWidget(move, 0, Qt::AlignLeft);
  // The page has no editable inputs, so an empty list is passed and a read-only page disables
  // nothing.
  FinishOpening({});
  // No network folder of the installation is known here, so there is nowhere to move to.
  EnableControl(kIdcMoveSamples, 0);
  Refresh();
  return true;
}

void CSampleFilesPage::Refresh() {
  if (auto* folder = dynamic_cast<CFolderLabel*>(GetDlgItem(kIdcSamplesFolder))) {
    folder->SetFolder(g_samplesFolder);
  }
  auto* table = qobject_cast<CTableWnd*>(GetDlgItem(kIdcSamplesTable));
  if (table == nullptr) return;
  table->RemoveAllRows();
  // QDir with an empty path would list the current directory, so an empty samples folder leaves
  // the table empty instead.
  if (g_samplesFolder.isEmpty()) return;
  QStringList patterns;
  // One pattern per extension, up to the smaller of m_extensionCount and the array size; with no
  // patterns the filter list is empty, and every file in the folder is listed.
  for (int i = 0; i < m_extensionCount && i < static_cast<int>(m_extensions.size()); ++i) {
    patterns << QStringLiteral("*.") + m_extensions[static_cast<std::size_t>(i)];
  }
  ShowWaitCursor();
  const QStringList files = QDir(g_samplesFolder).entryList(patterns, QDir::Files, QDir::NoSort);
  // A zero result from SetSize is treated as a lack of memory; the wait cursor is hidden before
  // the message appears.
  if (table->SetSize(1, static_cast<int>(files.size())) == 0) {
    HideWaitCursor();
    ShowOutOfMemory();
    return;
  }
  table->SetColumn(0, QStringLiteral("File"), 1, 1, 0);
  for (const QString& file : files) {
    // Rows stop at the first failed AddRow, so the table may list fewer files than were found.
    if (table->AddRow() < 0) break;
    table->SetCellText(0, file);
  }
  HideWaitCursor();
  table->update();
}

// ---- The sheet ----

CManagerSheet::CManagerSheet(QWidget* parent, int privilegeLevel)
    : CPropertySheetPlus(QStringLiteral("System Manager"), parent, 0),
      m_saveName(new CEditSaveNamePage),
      m_keepOptions(new CEditKeepOptionsPage),
      m_folder(new CEditFolderPage),
      m_printers(new CEditPrintersPage),
      m_samples(new CSampleFilesPage),
      m_fileTypes(new CCheckFileTypesPage) {
  // The five manager pages are editable only for the administrator or elevated levels, and the
  // file-types page only for the elevated level.
  const int readOnly =
      privilegeLevel == kPrivilegeAdministrator || privilegeLevel == kPrivilegeElevated ? 0 : 1;
  for (CManagerPage* page : std::initializer_list<CManagerPage*>{m_saveName, m_keepOptions,
                                                                 m_folder, m_printers, m_samples}) {
    page->SetReadOnly(readOnly);
    AddPage(page);
    GetTabControl()->setTabText(GetPageCount() - 1, page->windowTitle());
  }
  m_fileTypes->SetReadOnly(privilegeLevel == kPrivilegeElevated ? 0 : 1);
  AddPage(m_fileTypes);
  GetTabControl()->setTabText(GetPageCount() - 1, m_fileTypes->windowTitle());
  // kSaveNameNo is shown as the fourth button, at index 3; any other mode is used directly as the
  // button index, and WriteSettings maps it back.
  m_saveName->m_choice = g_saveNameMode == kSaveNameNo ? 3 : g_saveNameMode;
  // Any stored value other than 1 shows as unchecked.
  m_keepOptions->m_keepOptions = g_keepOptions == 1 ? 1 : 0;
  m_folder->m_path = g_managerStartFolder;
}

void CManagerSheet::WriteSettings() {
  // Nothing is written for a user who may not change the shared settings.
  if (m_saveName->IsReadOnly() != 0) return;
  const std::int16_t oldMode = g_saveNameMode;
  const std::int16_t oldKeep = g_keepOptions;
  const QString oldStart = g_managerStartFolder;
  const int choice = m_saveName->m_choice;
  // A choice outside 0..3, such as no button checked, keeps the mode already in force.
  if (choice >= 0 && choice <= 3) {
    g_saveNameMode = static_cast<std::int16_t>(choice == 3 ? kSaveNameNo : choice);
  }
  g_keepOptions = static_cast<std::int16_t>(m_keepOptions->m_keepOptions != 0 ? 1 : 0);
  g_managerStartFolder = m_folder->m_path;
  // The manager file is written only when one of the three values changed; if the write fails, all
  // three globals are set back so that memory matches the file.
  if ((g_saveNameMode != oldMode || g_keepOptions != oldKeep || g_managerStartFolder != oldStart) &&
      WriteManagerFile() == 0) {
    ShowWarning(kIdsCannotChangeSettings);
    g_saveNameMode = oldMode;
    g_keepOptions = oldKeep;
    g_managerStartFolder = oldStart;
  }
  bool printersChanged = false;
  // Each value that differs updates the global and marks that printer as saved; the printer file
  // is written once, after every printer has been compared.
  for (int i = 0; i < g_printerCount && i < kPrinterTableSize; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const auto take = [&](std::int32_t& table, std::int32_t value) {
      if (table == value) return;
      table = value;
      g_printerSaved[at] = 1;
      printersChanged = true;
    };
    take(g_printerLineThickness[at], m_printers->m_line[at]);
    take(g_printerArcThickness[at], m_printers->m_arc[at]);
    take(g_printerHatchDotSize[at], m_printers->m_hatch[at]);
    take(g_printerIsColour[at], m_printers->m_colour[at]);
  }
  if (printersChanged && WritePrinterSettings() == 0) ShowWarning(kIdsCannotChangeSettings);
}

// Settings change only when the sheet ends with OK, and the sheet's result is returned either way.
int ShowManagerSheet(QWidget* parent, int privilegeLevel) {
  LogScope trace(26143);
  CManagerSheet sheet(parent, privilegeLevel);
  const int result = sheet.DoModal();
  if (result == kIdOk) sheet.WriteSettings();
  return trace.Return(result);
}

}  // namespace zeph
