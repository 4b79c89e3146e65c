#include "controls/filetypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include "controls/dialogplus.h"
#include "controls/resources.h"
#include "controls/table.h"
#include "support/log.h"
#include "support/uiutil.h"

namespace zeph {

std::array<CFileTypeInfo, 3> g_fileTypes = {
    CFileTypeInfo(QStringLiteral("Zephorin file"), QStringLiteral(".zpd"), 10,
                  QStringLiteral("application/x-zephorin-drawing")),
    CFileTypeInfo(QStringLiteral("Zephorin backup file"), QStringLiteral(".zpk"), 10,
                  QStringLiteral("application/x-zephorin-backup")),
    CFileTypeInfo(QStringLiteral("Zephorin symbol file"), QStringLiteral(".zsy"), 12,
                  QStringLiteral("application/x-zephorin-symbols")),
};

namespace {

// The entry the per-user registration wrote before it took the application id: a second
// handler of the same types, so the repair removes it.
constexpr char16_t kOldDesktopFileName[] = u"zephorin.desktop";

// The desktop's icon name of a type: its mime type with '/' as '-'.
QString IconName(const CFileTypeInfo& type) {
  QString name = type.GetMimeType();
  name.replace(QLatin1Char('/'), QLatin1Char('-'));
  return name;
}

// The program's own icon of that index.
QString IconResourceName(int iconIndex) {
  return iconIndex == 12 ? QStringLiteral("symbols") : QStringLiteral("drawing");
}

// The escapes of every desktop-entry string value.
QString EscapeDesktopValue(const QString& text) {
  QString value;
  for (const QChar c : text) {
    switch (c.unicode()) {
      case u'\\':
        value += QStringLiteral("\\\\");
        break;
      case u'\n':
        value += QStringLiteral("\\n");
        break;
      case u'\t':
        value += QStringLiteral("\\t");
        break;
      case u'\r':
        value += QStringLiteral("\\r");
        break;
      default:
        value += c;
    }
  }
  return value;
}

// Where each file of the registration lies below a data folder.
QString MimePackageFile(const CFileTypeInfo& type) {
  return QStringLiteral("mime/packages/") + IconName(type) + QStringLiteral(".xml");
}
QString DesktopEntryFile() {
  return QStringLiteral("applications/") + QString::fromUtf16(kApplicationId) +
         QStringLiteral(".desktop");
}
QString TypeIconFile(const CFileTypeInfo& type) {
  return QStringLiteral("icons/hicolor/scalable/mimetypes/") + IconName(type) +
         QStringLiteral(".svg");
}
QString ProgramIconFile() {
  return QStringLiteral("icons/hicolor/scalable/apps/") + QString::fromUtf16(kApplicationId) +
         QStringLiteral(".svg");
}

// The file the desktop goes by: the first data folder that has it (the user's before the
// system's, so a user's registration shadows an installed one); the user's when none has it.
QString RegisteredFile(const QString& file) {
  const QStringList folders = GetFileTypeDataFolders();
  for (const QString& folder : folders) {
    const QString path = folder + QLatin1Char('/') + file;
    if (QFileInfo::exists(path)) return path;
  }
  return GetFileTypeDataFolder() + QLatin1Char('/') + file;
}

// The characters of a command line that a desktop entry's reader takes specially: the path is
// quoted when it holds one (or a control character), and given bare otherwise, as the generic
// launchers (xdg-open outside a known desktop) take the first word of Exec as it stands.
bool NeedsQuoting(const QString& programPath) {
  static const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  for (const QChar c : programPath) {
    if (kReserved.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
  }
  return false;
}

// The program path as the first argument of Exec: quoted when it must be, a double quote,
// backquote, dollar or backslash then taking a backslash before it; a percent sign doubled in
// either form, since a single one starts a field code.
QString ExecArgument(const QString& programPath, bool quoted) {
  QString argument;
  for (const QChar c : programPath) {
    if (quoted && (c == u'"' || c == u'`' || c == u'$' || c == u'\\')) argument += u'\\';
    argument += c == u'%' ? QStringLiteral("%%") : QString(c);
  }
  return quoted ? u'"' + argument + u'"' : argument;
}

// %f is the file opened; the escapes of every string value, which the reader undoes before the
// quoting, come last.
QString ExecLine(const QString& programPath, bool quoted) {
  return QStringLiteral("Exec=%1 %f")
      .arg(EscapeDesktopValue(ExecArgument(programPath, quoted)));
}

QString ExpectedExecLine(const QString& programPath) {
  return ExecLine(programPath, NeedsQuoting(programPath));
}

// Only the form written now: an entry of an earlier version that quoted a path needing no
// quotes is one the generic launchers cannot start, and the user's copy shadows the
// installed one, so it must count as a problem for the repair to be offered.
bool IsOurExecLine(const QString& line, const QString& programPath) {
  return line == ExpectedExecLine(programPath);
}

enum class ReadResult { kMissing, kUnreadable, kRead };

ReadResult ReadWhole(const QString& path, QByteArray& content) {
  QFile file(path);
  if (!file.exists()) return ReadResult::kMissing;
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return ReadResult::kUnreadable;
  content = file.readAll();
  return file.error() == QFileDevice::NoError ? ReadResult::kRead : ReadResult::kUnreadable;
}

// What a mime package declares: per mime type its globs and icon name.
struct DeclaredType {
  QString mimeType;
  QStringList globs;
  QString iconName;
};

bool ParseMimePackage(const QByteArray& content, std::vector<DeclaredType>& types) {
  QXmlStreamReader reader(content);
  DeclaredType* current = nullptr;
  while (!reader.atEnd()) {
    reader.readNext();
    if (!reader.isStartElement()) continue;
    const auto name = reader.name();
    if (name == QLatin1String("mime-type")) {
      types.push_back({reader.attributes().value(QLatin1String("type")).toString(), {}, {}});
      current = &types.back();
    } else if (current != nullptr && name == QLatin1String("glob")) {
      current->globs << reader.attributes().value(QLatin1String("pattern")).toString();
    } else if (current != nullptr && name == QLatin1String("icon")) {
      current->iconName = reader.attributes().value(QLatin1String("name")).toString();
    }
  }
  return !reader.hasError();
}

// The mime type the desktop's compiled glob lists give the extension: the first data folder
// whose list names it wins, as the user's database comes before the system's. Empty when none.
QString CompiledGlobOwner(const QString& extension) {
  const QString pattern = QLatin1Char('*') + extension;
  for (const QString& folder : GetFileTypeDataFolders()) {
    QByteArray content;
    if (ReadWhole(folder + QStringLiteral("/mime/globs2"), content) != ReadResult::kRead) continue;
    for (const QByteArray& line : content.split('\n')) {
      // weight:mime/type:pattern[:flags]
      const QList<QByteArray> fields = line.split(':');
      if (fields.size() >= 3 && QString::fromUtf8(fields[2]) == pattern) {
        return QString::fromUtf8(fields[1]);
      }
    }
  }
  return {};
}

bool WriteWhole(const QString& path, const QByteArray& content) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(content) != content.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

// The desktop's mime database and its list of programs per type are rebuilt from the files
// when their tools are there; without them the files still stand and are read when the
// desktop next rebuilds.
void UpdateDatabase(const QString& toolName, const QString& folder) {
  const QString tool = QStandardPaths::findExecutable(toolName);
  if (tool.isEmpty()) return;
  QProcess process;
  process.start(tool, {GetFileTypeDataFolder() + QLatin1Char('/') + folder});
  if (process.waitForStarted(5000)) process.waitForFinished(20000);
}

// Writes one type's registration (its package, its icon, the program's icon and the desktop
// entry) under a data folder; each failure is told to `fail` with its step.
template <typename Fail>
void WriteRegistration(const CFileTypeInfo& type, const QString& programPath, const QString& folder,
                       Fail fail) {
  const auto write = [&](const QString& file, const QByteArray& content, int folderStep,
                         int fileStep) {
    const QString path = folder + QLatin1Char('/') + file;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
      fail(folderStep);
    } else if (content.isEmpty() || !WriteWhole(path, content)) {
      fail(fileStep);
    }
  };
  // The extension and the type: one package.
  write(MimePackageFile(type), MakeMimePackage(type).toUtf8(), 9, 2);
  write(TypeIconFile(type), MakeFileTypeIcon(type), 4, 3);
  write(ProgramIconFile(), MakeProgramIcon(), 4, 3);
  write(DesktopEntryFile(), MakeDesktopEntry(programPath).toUtf8(), 6, 5);
}

void ShowCannotChangeSettings() { ShowWarning(kIdsCannotChangeSettings); }

}  // namespace

// ---- The records ----

CFileTypeInfo::CFileTypeInfo(const QString& typeName, const QString& extension,
                             std::int32_t iconIndex, const QString& mimeType)
    : m_typeName(typeName), m_extension(extension), m_iconIndex(iconIndex), m_mimeType(mimeType) {}

QString CFileTypeInfo::GetFileTypeMessage(int index) const {
  if (index < 0 || index >= m_problemCount) return {};
  return m_problems.value(index);
}

void CFileTypeInfo::ClearProblems() {
  m_problems.clear();
  m_problemCount = 0;
}

void CFileTypeInfo::AddProblem(const QString& message) {
  if (m_problemCount >= kFileTypeProblemLimit) return;
  m_problems << message;
  ++m_problemCount;
}

// ---- Where and what ----

QString GetFileTypeDataFolder() {
  if (!g_fileTypeDataFolder.isEmpty()) return g_fileTypeDataFolder;
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QStringList GetFileTypeDataFolders() {
  if (!g_fileTypeDataFolder.isEmpty())
    return QStringList{g_fileTypeDataFolder} + g_fileTypeSystemFolders;
  QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
  const QString user = GetFileTypeDataFolder();
  if (!folders.contains(user)) folders.prepend(user);
  return folders;
}

QString GetMimePackagePath(const CFileTypeInfo& type) {
  return GetFileTypeDataFolder() + QLatin1Char('/') + MimePackageFile(type);
}

QString GetFileTypeDesktopPath() {
  return GetFileTypeDataFolder() + QLatin1Char('/') + DesktopEntryFile();
}

QString GetFileTypeIconPath(const CFileTypeInfo& type) {
  return GetFileTypeDataFolder() + QLatin1Char('/') + TypeIconFile(type);
}

QString MakeMimePackage(const CFileTypeInfo& type) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
             "  <mime-type type=\"%1\">\n"
             "    <comment>%2</comment>\n"
             "    <icon name=\"%3\"/>\n"
             "    <glob pattern=\"*%4\"/>\n"
             "  </mime-type>\n"
             "</mime-info>\n")
      .arg(type.GetMimeType(), type.GetFileTypeName().toHtmlEscaped(), IconName(type),
           type.GetExtension());
}

QString MakeDesktopEntry(const QString& programPath) {
  QString mimeTypes;
  for (const CFileTypeInfo& type : g_fileTypes) mimeTypes += type.GetMimeType() + QLatin1Char(';');
  // The window's class is the application's name, which the window system is told.
  return QStringLiteral(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=Zephorin\n"
             "GenericName=Drawing program\n"
             "Comment=Draw lines, arcs, texts and dimensions over a grid and print to scale\n"
             "Icon=%1\n"
             "TryExec=%2\n"
             "%3\n"
             "Terminal=false\n"
             "Categories=Graphics;Education;\n"
             "Keywords=drawing;plan;diagram;technical drawing;school;\n"
             "MimeType=%4\n"
             "StartupWMClass=Zephorin\n")
      .arg(QString::fromUtf16(kApplicationId), EscapeDesktopValue(programPath),
           ExpectedExecLine(programPath), mimeTypes);
}

QByteArray MakeFileTypeIcon(const CFileTypeInfo& type) {
  const QByteArray own = LoadOwnIconFile(IconResourceName(type.GetIconIndex()));
  return own.isEmpty() ? MakeProgramIcon() : own;
}

QByteArray MakeProgramIcon() { return LoadOwnIconFile(QStringLiteral("zephorin")); }

int WriteFileTypeFiles(const QString& folder, const QString& programPath) {
  int failures = 0;
  for (const CFileTypeInfo& type : g_fileTypes) {
    WriteRegistration(type, programPath, folder, [&](int) { ++failures; });
  }
  return failures;
}

// ---- Check and repair ----

int CheckFileType(CFileTypeInfo& type, const QString& programPath) {
  LogScope trace(23201);
  type.ClearProblems();
  const QString extension = type.GetExtension();
  // The extension: a package declaring its glob, owned by our type here and in the compiled
  // list the desktop goes by.
  QByteArray package;
  std::vector<DeclaredType> declared;
  const ReadResult packageRead = ReadWhole(RegisteredFile(MimePackageFile(type)), package);
  const bool parsed = packageRead == ReadResult::kRead && ParseMimePackage(package, declared);
  const QString pattern = QLatin1Char('*') + extension;
  const DeclaredType* ours = nullptr;
  QString owner;
  for (const DeclaredType& entry : declared) {
    if (entry.mimeType == type.GetMimeType()) ours = &entry;
    if (owner.isEmpty() && entry.globs.contains(pattern)) owner = entry.mimeType;
  }
  const QString compiledOwner = CompiledGlobOwner(extension);
  if (!compiledOwner.isEmpty() && compiledOwner != type.GetMimeType()) owner = compiledOwner;
  if (packageRead == ReadResult::kMissing || (parsed && owner.isEmpty())) {
    type.AddProblem(QStringLiteral("File extension ") + extension +
                    QStringLiteral(" does not exist."));
  } else if (!parsed) {
    type.AddProblem(QStringLiteral("File extension ") + extension +
                    QStringLiteral(" cannot be read."));
  } else if (owner != type.GetMimeType()) {
    type.AddProblem(QStringLiteral("File extension ") + extension +
                    QStringLiteral(" is being used by a different program."));
  }
  // The type itself.
  if (ours == nullptr) {
    type.AddProblem(QStringLiteral("Missing file type."));
    return trace.Return(type.GetProblemCount());
  }
  QByteArray desktop;
  switch (ReadWhole(RegisteredFile(DesktopEntryFile()), desktop)) {
    case ReadResult::kMissing:
      type.AddProblem(QStringLiteral("Missing program link for this file type."));
      break;
    case ReadResult::kUnreadable:
      type.AddProblem(QStringLiteral("Cannot read the program link for this file type."));
      break;
    case ReadResult::kRead: {
      bool execRight = false;
      bool listed = false;
      for (const QString& line : QString::fromUtf8(desktop).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Exec=")))
          execRight = IsOurExecLine(line, programPath);
        if (line.startsWith(QLatin1String("MimeType="))) {
          listed = line.mid(9).split(QLatin1Char(';')).contains(type.GetMimeType());
        }
      }
      if (!execRight || !listed) {
        type.AddProblem(QStringLiteral("Unexpected program link for this file type."));
      }
      break;
    }
  }
  QByteArray icon;
  switch (ReadWhole(RegisteredFile(TypeIconFile(type)), icon)) {
    case ReadResult::kMissing:
      type.AddProblem(QStringLiteral("Missing icon for this file type."));
      break;
    case ReadResult::kUnreadable:
      type.AddProblem(QStringLiteral("Cannot read the icon for this file type."));
      break;
    case ReadResult::kRead:
      if (icon != MakeFileTypeIcon(type) || ours->iconName != IconName(type)) {
        type.AddProblem(QStringLiteral("Unexpected icon for this file type."));
      }
      break;
  }
  return trace.Return(type.GetProblemCount());
}

int RepairFileType(CFileTypeInfo& type, const QString& programPath) {
  LogScope trace(23202);
  int result = 1;
  const auto fail = [&](int step) {
    trace.Step(step, 2000);
    result = 0;
  };
  // Under the application id the user's entry shadows an installed one; the entry of the
  // old name would be a second handler of the same types.
  WriteRegistration(type, programPath, GetFileTypeDataFolder(), fail);
  const QString old = GetFileTypeDataFolder() + QStringLiteral("/applications/") +
                      QString::fromUtf16(kOldDesktopFileName);
  if (QFileInfo::exists(old) && !QFile::remove(old)) fail(7);
  if (result != 0) {
    UpdateDatabase(QStringLiteral("update-mime-database"), QStringLiteral("mime"));
    UpdateDatabase(QStringLiteral("update-desktop-database"), QStringLiteral("applications"));
  }
  return trace.Return(result);
}

// ---- The page ----

CCheckFileTypesPage::CCheckFileTypesPage() : CPropertyPagePlus(kIddCheckFileTypes, 0) {
  setWindowTitle(QStringLiteral("File types"));
}

CTableWnd* CCheckFileTypesPage::GetTable() const {
  return qobject_cast<CTableWnd*>(GetDlgItem(kIdcFileTypesTable));
}

bool CCheckFileTypesPage::OnInitDialog() {
  auto* layout = new QVBoxLayout(this);
  auto* table = new CTableWnd(this);
  SetControlId(table, kIdcFileTypesTable);
  table->setMinimumSize(360, 180);
  layout->addWidget(table, 1);
  auto* repair = new QPushButton(QStringLiteral("&Repair damaged file types"), this);
  SetControlId(repair, kIdcRepairFileTypes);
  connect(repair, &QPushButton::clicked, this, &CCheckFileTypesPage::OnRepair);
  layout->addWidget(repair, 0, Qt::AlignLeft);
  CPropertyPagePlus::OnInitDialog();
  CreateBackgroundBrush(static_cast<ColourRef>(-1));
  EnableControl(kIdcRepairFileTypes, m_readOnly == 0 ? 1 : 0);
  FillTable();
  return true;
}

void CCheckFileTypesPage::FillTable() {
  LogScope trace(23303);
  if (g_programPath.isEmpty()) {
    ReportGlitch(23303, 1);
    return;
  }
  CTableWnd* table = GetTable();
  if (table == nullptr) {
    ReportGlitch(23303, 2);
    return;
  }
  table->RemoveAllRows();
  if (table->SetSize(2, 10) == 0) {
    trace.Exit(kLogMemory);
    ShowOutOfMemory();
    return;
  }
  table->SetColumn(0, QStringLiteral("File Type"), 1, 1, 0);
  table->SetColumn(1, QStringLiteral("Status"), 1, 1, 0);
  bool allRight = true;
  for (CFileTypeInfo& type : g_fileTypes) {
    const int expected = table->GetRowCount();
    if (table->AddRow() != expected) {
      trace.Exit(kLogMemory);
      ShowOutOfMemory();
      return;
    }
    table->SetCellText(0, type.GetFileTypeName());
    const int problems = CheckFileType(type, g_programPath);
    if (problems == 0) {
      table->SetCellText(1, QStringLiteral("OK"));
      continue;
    }
    allRight = false;
    table->SetCellText(1, type.GetFileTypeMessage(0));
    for (int i = 1; i < problems; ++i) {
      const int row = table->GetRowCount();
      if (table->AddRow() != row) {
        trace.Exit(kLogMemory);
        ShowOutOfMemory();
        return;
      }
      table->SetCellText(1, type.GetFileTypeMessage(i));
    }
  }
  table->update();
  EnableControl(kIdcRepairFileTypes, m_readOnly == 0 && !allRight ? 1 : 0);
  trace.Exit();
}

void CCheckFileTypesPage::OnRepair() {
  LogScope trace(23302);
  if (g_programPath.isEmpty()) {
    ReportGlitch(23302, 1);
    return;
  }
  for (CFileTypeInfo& type : g_fileTypes) {
    if (RepairFileType(type, g_programPath) == 0) {
      ShowCannotChangeSettings();
      break;
    }
  }
  FillTable();
  trace.Exit();
}

void ResetFileTypesState() {
  for (CFileTypeInfo& type : g_fileTypes) type.ClearProblems();
}

}  // namespace zeph
