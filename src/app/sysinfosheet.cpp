/*
 * Builds the modal System information sheet: nine tab pages with facts about the program, folders,
 * system, user, printer, internet tasks, program use, glitches and the log file, read from program
 * globals and support calls. Every page derives from CSystemInfoPage. Its OnInitDialog asks the
 * page for label and value rows through CollectRows and lays them out. It then lets AddControls
 * add or replace controls before the data exchange. Only the glitch and log pages hold editable
 * state: the sheet seeds their check boxes from the globals, and ApplySettings writes changes back
 * after the sheet closes with OK.
 */
#include "app/sysinfosheet.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QTabWidget>

#include "app/appdialogs.h"
#include "app/sheetexchange.h"
#include "controls/table.h"
#include "platform/presenter.h"
#include "support/appservices.h"
#include "support/constants.h"
#include "support/datafolders.h"
#include "support/help.h"
#include "support/internet.h"
#include "support/log.h"
#include "support/printer.h"
#include "support/registry.h"
#include "support/screen.h"
#include "support/settings.h"
#include "support/sysinfo.h"
#include "support/timevalue.h"
#include "support/uiutil.h"
#include "support/usagelog.h"

namespace zeph {

namespace {

// The help topic that every page of the sheet returns.
constexpr int kTopicSupport = 106;

// Seconds since the epoch, shown in local time with day, month and year first, then a 24-hour
// clock.
QString TimeText(CTime time) {
  return QDateTime::fromSecsSinceEpoch(time.GetTime())
      .toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString DurationText(CTime start, CTime stop) {
  // A stop before its start is clamped to zero, giving "0:00:00". For example, 3725 seconds gives
  // "1:02:05". Hours are neither padded nor wrapped at 24.
  const qint64 seconds = std::max<qint64>(stop.GetTime() - start.GetTime(), 0);
  return QStringLiteral("%1:%2:%3")
      .arg(seconds / 3600)
      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Adds an "s" for any count but 1: "1 plane", "8 bits", "0 bits".
QString Plural(int count, const char* word) {
  return QStringLiteral("%1 %2%3")
      .arg(count)
      .arg(QString::fromLatin1(word))
      .arg(count == 1 ? "" : "s");
}

}  // namespace

// Hours are unpadded, minutes and seconds take two digits, and a sign appears only for a non-zero
// offset. For example, 19800 gives "+5:30.00", -3600 gives "-1:00.00" and 0 gives "0:00.00".
QString FormatTimeZoneOffset(int seconds) {
  const int magnitude = std::abs(seconds);
  const QString sign = seconds > 0   ? QStringLiteral("+")
                       : seconds < 0 ? QStringLiteral("-")
                                     : QString();
  return sign + QStringLiteral("%1:%2.%3")
                    .arg(magnitude / 3600)
                    .arg(magnitude / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

// ---- The pages' base ----

CSystemInfoPage::CSystemInfoPage(int templateId, const QString& caption)
    : CPropertyPagePlus(templateId, 0) {
  setWindowTitle(caption);
}

int CSystemInfoPage::GetHelpTopic() const { return kTopicSupport; }

bool CSystemInfoPage::OnInitDialog() {
  auto* layout = new QFormLayout(this);
  // Cleared first, so the rows come only from this call of CollectRows.
  m_rows.clear();
  CollectRows();
  for (const auto& [label, value] : m_rows) {
    auto* shown = new QLabel(value, this);
    // Values can be selected with the mouse, so a folder or name can be copied, and long ones
    // wrap.
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    shown->setWordWrap(true);
    layout->addRow(label, shown);
  }
  // Runs after the rows, so extra controls sit below them. It also runs before the base
  // OnInitDialog and UpdateData(false), so check boxes exist when the members are copied into
  // them.
  AddControls(*layout);
  CPropertyPagePlus::OnInitDialog();
  CreateBackgroundBrush(static_cast<ColourRef>(-1));
  return UpdateData(false);
}

// By default a page adds nothing beyond its rows.
void CSystemInfoPage::AddControls(QFormLayout&) {}

// ---- Program ----

CSystemProgramPage::CSystemProgramPage() : CSystemInfoPage(4255, QStringLiteral("Program")) {}

void CSystemProgramPage::CollectRows() {
  AddRow(QStringLiteral("Program: "), QString::fromUtf16(kVersionText));
  AddRow(QStringLiteral("Build: "), QStringLiteral("1278"));
  AddRow(QStringLiteral("Release: "), QString::number(g_releaseNumber));
}

// ---- Folders ----

CSystemFoldersPage::CSystemFoldersPage() : CSystemInfoPage(4230, QStringLiteral("Folders")) {}

void CSystemFoldersPage::CollectRows() {
  // The cast turns a negative index into a huge one, so the single bound check below covers both
  // ends; out of range gives an empty value.
  const auto help = static_cast<std::size_t>(g_currentHelpFile);
  AddRow(QStringLiteral("Program"), g_programFolder);
  AddRow(QStringLiteral("Start in"), g_documentsFolder);
  AddRow(QStringLiteral("Samples"), g_samplesFolder);
  // The settings file name is joined to the shared data folder with a '/'.
  AddRow(QStringLiteral("System file"), g_sharedDataFolder + u'/' + g_machineSettingsName);
  AddRow(QStringLiteral("Master ini/cmf"), g_sharedSettingsFolder);
  AddRow(QStringLiteral("Common"), g_sharedDataFolder);
  AddRow(QStringLiteral("Help system"),
         help < g_helpFileNames.size() ? g_helpFileNames[help] : QString());
  // Where the log and glitch files go, also before the first is written.
  AddRow(QStringLiteral("Log / Glitch"), GetLogFolderInUse());
}

void CSystemFoldersPage::AddControls(QFormLayout&) {
  // Shown as a table of folder and value rather than as labelled lines.
  auto* layout = static_cast<QFormLayout*>(this->layout());
  while (layout->rowCount() > 0) layout->removeRow(0);
  auto* table = new CTableWnd(this);
  SetControlId(table, kIdcInfoTable);
  table->setMinimumSize(420, 200);
  layout->addRow(table);
  // When the table cannot be sized, the user is told memory ran out and the page stays without
  // rows.
  if (table->SetSize(2, static_cast<int>(m_rows.size())) == 0) {
    ShowOutOfMemory();
    return;
  }
  table->SetColumn(0, QStringLiteral("Folder"), 1, 1, 0);
  table->SetColumn(1, QStringLiteral("Value"), 3, 1, 0);
  // A long folder (a home folder deep down) on one line, so that the sheet keeps its size.
  table->ShortenInTheMiddle(1);
  for (const auto& [label, value] : m_rows) {
    // A negative row index ends the filling early.
    if (table->AddRow() < 0) break;
    table->SetCellText(0, label);
    // An empty value shows kTableMarker, so no row looks blank.
    table->SetCellText(1, value.isEmpty() ? QString(kTableMarker) : value);
  }
}

// ---- System ----

CSystemDetailsPage::CSystemDetailsPage() : CSystemInfoPage(4243, QStringLiteral("System")) {}

void CSystemDetailsPage::CollectRows() {
  AddRow(QStringLiteral("Operating System: "), QSysInfo::prettyProductName());
  AddRow(QStringLiteral("Processor: "),
         QSysInfo::WordSize == 64 ? QStringLiteral("64 bit") : QStringLiteral("32 bit"));
  AddRow(QStringLiteral("Time zone: "),
         FormatTimeZoneOffset(static_cast<int>(-GetTimeZoneDifference())));
  const QScreen* screen = QGuiApplication::primaryScreen();
  QString colours = QStringLiteral("unknown.");
  if (screen != nullptr) {
    // Depths other than 4, 8 or 24 and more, for example 16, keep "unknown.".
    const int depth = screen->depth();
    if (depth == 4) colours = QStringLiteral("16");
    if (depth == 8) colours = QStringLiteral("256");
    if (depth >= 24) colours = QStringLiteral("16,777,216");
  }
  AddRow(QStringLiteral("Number of colours: "), colours);
  // With no primary screen the QSize is invalid and shows as "-1 x -1".
  const QSize size = screen != nullptr ? screen->size() : QSize();
  AddRow(QStringLiteral("Screen dimensions: "),
         QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()));
  AddRow(QStringLiteral("Screen pixels per inch: "),
         QStringLiteral("%1 x %2").arg(g_screenDpiX).arg(g_screenDpiY));
}

// ---- User ----

CSystemUserPage::CSystemUserPage() : CSystemInfoPage(4253, QStringLiteral("User")) {}

void CSystemUserPage::CollectRows() {
  AddRow(QStringLiteral("Computer: "), QSysInfo::machineHostName());
  AddRow(QStringLiteral("User: "), GetLogonName());
  QString status = QStringLiteral("Unknown");
  // Any other level keeps "Unknown".
  switch (GetUserPrivilegeLevel()) {
    case kPrivilegeStandardUser:
      status = QStringLiteral("Standard user");
      break;
    case kPrivilegeAdministrator:
      status = QStringLiteral("Administrator: not elevated");
      break;
    case kPrivilegeElevated:
      status = QStringLiteral("Administrator: elevated");
      break;
    default:
      break;
  }
  AddRow(QStringLiteral("Status: "), status);
}

// ---- Printer ----

CSystemPrinterPage::CSystemPrinterPage() : CSystemInfoPage(4244, QStringLiteral("Printer")) {}

void CSystemPrinterPage::CollectRows() {
  QString name;
  // Checked in this order. The last test keeps the index within both the printer count and the
  // size of g_printerNames.
  if (g_printerCount <= 0) {
    name = QStringLiteral("None available");
  } else if (g_currentPrinter < 0) {
    name = QStringLiteral("None selected");
  } else if (g_currentPrinter >= g_printerCount || g_currentPrinter >= kPrinterTableSize) {
    name = QStringLiteral("Illegal selection");
  } else {
    name = g_printerNames[static_cast<std::size_t>(g_currentPrinter)];
  }
  AddRow(QStringLiteral("Printer: "), name);
  if (g_printerDCExists == 1 && g_printerDC) {
    const DeviceCaps caps = g_printerDC->Dc().GetDeviceCaps();
    // Bit counts of 31 or more are not shifted but shown as "16,777,216+". For example, 24 bits
    // gives "16777216 colours, 24 bits, 1 plane".
    const qint64 colours = caps.colourBits >= 31 ? -1 : (qint64{1} << caps.colourBits);
    AddRow(QStringLiteral("Colour: "),
           (colours < 0 ? QStringLiteral("16,777,216+") : QString::number(colours)) +
               QStringLiteral(" colours, ") + Plural(caps.colourBits, "bit") +
               QStringLiteral(", ") + Plural(1, "plane"));
    AddRow(QStringLiteral("Pixels per inch: "),
           QStringLiteral("%1 x %2").arg(caps.dpiX).arg(caps.dpiY));
  } else {
    AddRow(QStringLiteral("Colour: "), QStringLiteral("Unknown"));
    AddRow(QStringLiteral("Pixels per inch: "), QStringLiteral("Unknown"));
  }
}

// ---- Internet ----

CSystemInternetPage::CSystemInternetPage() : CSystemInfoPage(4301, QStringLiteral("Internet")) {}

// This page collects no rows; all its content comes from AddControls.
void CSystemInternetPage::CollectRows() {}

CTableWnd* CSystemInternetPage::GetTable() const {
  return qobject_cast<CTableWnd*>(GetDlgItem(kIdcInfoTable));
}

void CSystemInternetPage::AddControls(QFormLayout& layout) {
  auto* table = new CTableWnd(this);
  SetControlId(table, kIdcInfoTable);
  table->setMinimumSize(420, 160);
  layout.addRow(table);
  auto* refresh = new QPushButton(QStringLiteral("&Refresh ..."), this);
  SetControlId(refresh, kIdcRefreshInternet);
  connect(refresh, &QPushButton::clicked, this, &CSystemInternetPage::OnRefresh);
  layout.addRow(refresh);
  // Filled at once, so the tasks are shown when the page first appears.
  FillTable();
}

void CSystemInternetPage::FillTable() {
  CTableWnd* table = GetTable();
  if (table == nullptr) return;
  // Emptied before resizing, so a refresh replaces the rows instead of adding to them.
  table->RemoveAllRows();
  const int count = g_internet != nullptr ? g_internet->GetTaskCount() : 0;
  if (table->SetSize(2, count) == 0) {
    ShowOutOfMemory();
    return;
  }
  table->SetColumn(0, QStringLiteral("Internet task"), 1, 1, 0);
  table->SetColumn(1, QStringLiteral("Status"), 2, 1, 0);
  for (int i = 0; i < count; ++i) {
    const CInternetTask* task = g_internet->GetTask(i);
    // Missing tasks are skipped, so the table can end with fewer rows than the task count.
    if (task == nullptr) continue;
    const int expected = table->GetRowCount();
    // Each new row must be the next index. Otherwise a glitch is reported with the expected index
    // as its value, and filling stops.
    if (table->AddRow() != expected) {
      SetGlitchValue(expected);
      ReportGlitch(26144, 1);
      return;
    }
    table->SetCellText(0, task->GetTypeName());
    table->SetCellText(1, task->GetStageText());
  }
  table->update();
}

void CSystemInternetPage::OnRefresh() {
  // Tasks are advanced first, so the refilled table shows their stages after that work.
  if (g_internet != nullptr) g_internet->AdvanceTasksUntilWaiting();
  FillTable();
}

// ---- Use ----

CSystemProglogPage::CSystemProglogPage() : CSystemInfoPage(4300, QStringLiteral("Use")) {}

void CSystemProglogPage::CollectRows() {
  CProglog log;
  log.Read();
  QString runs;
  // The negative values -1 to -4 report why the use log could not be read; any other value is
  // shown as a number.
  switch (log.runs) {
    case -1:
      runs = QStringLiteral("Not initialised.");
      break;
    case -2:
      runs = QStringLiteral("Missing csv file.");
      break;
    case -3:
      runs = QStringLiteral("Error when reading csv file.");
      break;
    case -4:
      runs = QStringLiteral("Wrong header for csv file.");
      break;
    default:
      runs = QString::number(log.runs);
      break;
  }
  AddRow(QStringLiteral("Successful runs:"), runs);
  // Run times appear only when at least one run is recorded.
  if (log.runs > 0) {
    AddRow(QStringLiteral("First run:"), TimeText(log.firstRunStart) + QStringLiteral(" for ") +
                                             DurationText(log.firstRunStart, log.firstRunStop));
    AddRow(QStringLiteral("Longest run:"),
           TimeText(log.longestRunStart) + QStringLiteral(" for ") +
               DurationText(log.longestRunStart, log.longestRunStop));
    AddRow(QStringLiteral("Most recent run:"), TimeText(log.lastRunStart) +
                                                   QStringLiteral(" for ") +
                                                   DurationText(log.lastRunStart, log.lastRunStop));
  }
  // Crash and error counts appear whenever the log was read, even with zero runs.
  if (log.runs >= 0) {
    AddRow(QStringLiteral("Crashes:"), QString::number(log.crashes));
    AddRow(QStringLiteral("Errors:"), QString::number(log.errors));
    if (log.crashes > 0) AddRow(QStringLiteral("Most recent crash:"), TimeText(log.lastCrash));
  }
}

// ---- Glitch ----

CSystemGlitchPage::CSystemGlitchPage() : CSystemInfoPage(4232, QStringLiteral("Glitch")) {}

void CSystemGlitchPage::CollectRows() {
  AddRow(QStringLiteral("Number of glitches so far"), QString::number(g_glitchCount));
  if (g_glitchCount > 0) {
    AddRow(QStringLiteral("First glitch"),
           QStringLiteral("%1, %2").arg(g_firstGlitchCode).arg(g_firstGlitchNumber));
    AddRow(QStringLiteral("First glitch values"), g_firstGlitchValuesText);
  }
  // This row's value is empty; the label alone carries the message.
  if (g_glitchReportOff != 0) AddRow(QStringLiteral("Glitch report system is off."), QString());
}

void CSystemGlitchPage::AddControls(QFormLayout& layout) {
  auto* box = new QCheckBox(QStringLiteral("&Show glitches as soon as they happen."), this);
  SetControlId(box, kIdcShowGlitches);
  layout.addRow(box);
}

void CSystemGlitchPage::DoDataExchange(CDataExchange& dx) {
  DDX_Check(dx, *this, kIdcShowGlitches, m_showGlitch);
}

// ---- Log file ----

CSystemLogPage::CSystemLogPage() : CSystemInfoPage(4231, QStringLiteral("Log file")) {}

void CSystemLogPage::CollectRows() {
  AddRow(QStringLiteral("Number of log actions so far"), QString::number(g_logActionCount));
  AddRow(QStringLiteral("Is the log file active ? "),
         g_loggingOn ? QStringLiteral("Yes") : QStringLiteral("No"));
}

void CSystemLogPage::AddControls(QFormLayout& layout) {
  auto* box = new QCheckBox(QStringLiteral("&Save log actions to the log file."), this);
  SetControlId(box, kIdcSaveLog);
  layout.addRow(box);
}

void CSystemLogPage::DoDataExchange(CDataExchange& dx) {
  DDX_Check(dx, *this, kIdcSaveLog, m_saveLog);
}

// ---- The sheet ----

CSystemInfoSheet::CSystemInfoSheet(QWidget* parent)
    : CPropertySheetPlus(QStringLiteral("System information"), parent, 0),
      m_glitch(new CSystemGlitchPage),
      m_log(new CSystemLogPage),
      m_internet(new CSystemInternetPage) {
  // The tabs follow this order, and each tab is labelled with its page's title.
  for (CPropertyPagePlus* page : std::initializer_list<CPropertyPagePlus*>{
           new CSystemProgramPage, new CSystemFoldersPage, new CSystemDetailsPage,
           new CSystemUserPage, new CSystemPrinterPage, m_internet, new CSystemProglogPage,
           m_glitch, m_log}) {
    AddPage(page);
    GetTabControl()->setTabText(GetPageCount() - 1, page->windowTitle());
  }
  // Seeded before DoModal, so the UpdateData(false) in each page's OnInitDialog shows the current
  // settings.
  m_glitch->m_showGlitch = g_showGlitch ? 1 : 0;
  m_log->m_saveLog = g_logFileOption ? 1 : 0;
}

// Writes back only the settings the user changed.
void CSystemInfoSheet::ApplySettings() {
  const bool showGlitch = m_glitch->m_showGlitch != 0;
  if (showGlitch != g_showGlitch) {
    g_showGlitch = showGlitch;
    // If the option cannot be saved, it still holds for this run and the user is warned.
    if (SaveShowGlitchOption() == 0) ShowWarning(kIdsGlitchSettingLost);
  }
  const bool saveLog = m_log->m_saveLog != 0;
  if (saveLog != g_logFileOption) {
    // Switching saving on also turns logging on for this run at once.
    if (saveLog) g_loggingOn = true;
    if (SetLogFileOption(saveLog) == 0) {
      // The new setting holds for this run only.
      g_logFileOption = saveLog;
      ShowWarning(kIdsLogSettingLost);
    } else if (!saveLog) {
      ShowInformation(kIdsLogSettingSaved);
    }
  }
}

int ShowSystemInformation(QWidget* parent) {
  LogScope trace(26145);
  CSystemInfoSheet sheet(parent);
  const int result = sheet.DoModal();
  // Settings are applied only when the sheet closes with OK.
  if (result == kIdOk) sheet.ApplySettings();
  return trace.Return(result);
}

}  // namespace zeph
