/*
 * Lets the user pick a symbol library file, pick a symbol from it, and reflect, rotate, scale or
 * stretch the symbol being edited. Each dialog builds its controls in its constructor and tags
 * them with control ids. It fills them in OnInitDialog, where the preview drawings are also made
 * inside their framed areas. The four transformation dialogs share CSymbolTransformDialog. On OK
 * it reads the controls through DoDataExchange and has the subclass build a CTransform in
 * MakeTransform. Only when both succeed is the transform applied to every item of g_symbolDoc and
 * the dialog closed; a failing step leaves it open for another try.
 */
#include "app/symboldialogs.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/valuedialogs.h"
#include "document/document.h"
#include "document/wholedrawing.h"
#include "editor/showdrawing.h"
#include "items/transform.h"
#include "platform/filedialogs.h"
#include "support/appservices.h"
#include "support/filescanner.h"
#include "support/log.h"
#include "support/numbers.h"
#include "support/strings.h"

namespace zeph {
namespace {

// Codes passed to LogScope and ReportGlitch, one for each dialog's set-up, so that a trace or a
// glitch names the dialog it came from.
constexpr int kLogLibraryInit = 2305;
constexpr int kLogLibraryOther = 2306;
constexpr int kLogChooseSymbolInit = 2310;
constexpr int kLogReflectInit = 2352;
constexpr int kLogRotateInit = 2353;
constexpr int kLogEnlargeInit = 2354;
constexpr int kLogStretchInit = 2355;
// String ids for ShowDialogWarning; the literal text given beside each call is shown when the
// program string does not load.
constexpr int kIdsChooseMirrorLine = 242;
constexpr int kIdsProperScaleFactor = 22;
// Default size of a preview frame; the symbol chooser enlarges its own frame after making it.
constexpr int kPreviewWidth = 300;
constexpr int kPreviewHeight = 220;

// The frame is found again by its id when CreatePreview puts the drawing inside it, so it must
// exist before OnInitDialog runs.
QFrame* AddPreviewArea(QWidget& dialog, int id) {
  auto* area = new QFrame(&dialog);
  area->setFrameShape(QFrame::Box);
  area->setFixedSize(kPreviewWidth, kPreviewHeight);
  SetControlId(area, id);
  return area;
}

// Group ids follow the order of adding: the first button gets 0, the second 1, and so on.
QRadioButton* AddRadio(QWidget& dialog, QButtonGroup& group, int id, const QString& text) {
  auto* radio = new QRadioButton(text, &dialog);
  SetControlId(radio, id);
  group.addButton(radio, group.buttons().size());
  return radio;
}

// Copies an edit's text to or from a QString member. After an earlier failure, or when the id
// names no edit, it does nothing, so a member is not overwritten once the exchange has failed.
void ExchangeText(CDataExchange& dx, QWidget& dialog, int id, QString& text) {
  if (dx.Failed()) return;
  auto* edit = qobject_cast<QLineEdit*>(FindControl(dialog, id));
  if (edit == nullptr) return;
  if (dx.IsSaving()) {
    // The edit is prepared on the exchange before its text is read, so the check that follows,
    // DDV_Number or DDV_NonZeroNumber, concerns this control.
    dx.PrepareEditCtrl(id);
    text = edit->text();
  } else {
    edit->setText(text);
  }
}

// Maps the two direction radios to one value: 0 for the first, 1 for the second and -1 when
// neither is checked. MakeTransform or the stretch check refuses the -1.
void ExchangeDirection(CDataExchange& dx, QWidget& dialog, std::int32_t& value) {
  if (dx.Failed()) return;
  auto* first = qobject_cast<QAbstractButton*>(FindControl(dialog, kIdcFirstDirection));
  auto* second = qobject_cast<QAbstractButton*>(FindControl(dialog, kIdcSecondDirection));
  if (first == nullptr || second == nullptr) return;
  if (dx.IsSaving()) {
    value = first->isChecked() ? 0 : second->isChecked() ? 1 : -1;
  } else {
    first->setChecked(value == 0);
    second->setChecked(value == 1);
  }
}

// A field: a label and an edit box with its id.
QLayout* MakeEditRow(QWidget& dialog, const QString& caption, int id) {
  auto* label = new QLabel(caption, &dialog);
  auto* edit = new QLineEdit(&dialog);
  SetControlId(edit, id);
  // The buddy lets the label's mnemonic move the focus to the edit; the edit takes the row's spare
  // width.
  label->setBuddy(edit);
  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(edit, 1);
  return row;
}

// A typed factor after the checks: false (the dialog stays) for zero or unreadable text.
bool ReadFactor(const QString& text, double& factor) {
  // StringToDouble returns 0 for text it cannot read. A readable zero factor gives false without a
  // message of its own here.
  if (StringToDouble(text, factor) == 0) {
    ShowDialogWarning(kIdsPleaseTypeNumber, QString());
    return false;
  }
  return factor != 0;
}

// A factor that would carry a point of the selected symbol beyond the coordinate limits is
// refused as no proper value: the symbol would be ruined, and Insert would add nothing.
bool KeepsSymbolWithinLimits(const CTransform& transform) {
  // With no symbol document there is nothing to check, and OnOK applies nothing either.
  if (g_symbolDoc == nullptr || g_symbolDoc->IsTransformWithinLimits(transform)) return true;
  ShowDialogWarning(kIdsProperScaleFactor,
                    QStringLiteral("Please type a proper value for the scale factor."));
  return false;
}

}  // namespace

// ---- CChooseLibraryDialog ----

CChooseLibraryDialog::CChooseLibraryDialog(QWidget* parent) : CDialogPlus(kIddChooseLibrary, parent) {
  setWindowTitle(QStringLiteral("Choosing the symbol library"));
  auto* label = new QLabel(QStringLiteral("&Library:"), this);
  m_list = new QListWidget(this);
  SetControlId(m_list, kIdcLibraryList);
  label->setBuddy(m_list);
  m_list->setMinimumSize(240, 180);
  // Double-clicking a row acts as OK, taking that row.
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
  // A row looks chosen only while it is the one OK takes: a row left current after its
  // selection went (Ctrl and a click) stops being marked.
  connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
    if (m_list->selectedItems().isEmpty() && m_list->currentItem() != nullptr) {
      m_list->setCurrentIndex(QModelIndex());
    }
  });
  auto* fields = new QVBoxLayout;
  fields->addWidget(label);
  fields->addWidget(m_list, 1);
  auto* buttons = new QVBoxLayout;
  // AddDialogButtons puts OK, Cancel and Help, then a stretch, into this column; inserting at
  // index 2 places Other between Cancel and Help.
  AddDialogButtons(*this, *buttons);
  auto* other = new QPushButton(QStringLiteral("&Other ..."), this);
  ConnectCommand(other, kIdcLibraryOther);
  buttons->insertWidget(2, other);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(fields, 1);
  layout->addLayout(buttons);
}

bool CChooseLibraryDialog::OnInitDialog() {
  CDialogPlus::OnInitDialog();
  ScaleAndCentre();
  LogScope trace(kLogLibraryInit);
  // Without the list the dialog still opens, empty, after the glitch report.
  if (m_list == nullptr) {
    ReportGlitch(kLogLibraryInit, 1);
    return trace.Return(true, kLogInvalid, 1);
  }
  // Libraries in sub-folders are listed with their sub-folder; each row keeps the path it was
  // found under, so a library whose extension is not in capitals opens as listed.
  const QDir programFolder(g_programFolder);
  // The scan is rooted at the program folder, and each shown name is relative to it.
  CFileScanner scanner(g_programFolder, QStringLiteral("*.ZSY"), true);
  while (CScanEntry* entry = scanner.NextFile()) {
    const QString path = entry->GetFullPath();
    QString shown = programFolder.relativeFilePath(path);
    // Drops the four-character extension, so "Maps/Roads.zsy" is shown as "Maps/Roads".
    shown.chop(4);
    auto* item = new QListWidgetItem(shown, m_list);
    item->setData(Qt::UserRole, path);
  }
  // Sorted by the shown text, once every row is in.
  m_list->sortItems();
  // The library in use is the one chosen, or the only one there is; otherwise no row is, and
  // none looks it (the list would mark its first row current when it gets the focus).
  QListWidgetItem* chosen = m_list->count() == 1 ? m_list->item(0) : nullptr;
  const QString inUse = g_symbolLibraryDoc != nullptr ? g_symbolLibraryDoc->GetFilePath() : QString();
  for (int i = 0; i < m_list->count() && !inUse.isEmpty(); ++i) {
    // QFileInfo equality compares the files rather than the strings, so two spellings of one path
    // still match. The loop runs to the end, so the last matching row wins.
    if (QFileInfo(m_list->item(i)->data(Qt::UserRole).toString()) == QFileInfo(inUse)) {
      chosen = m_list->item(i);
    }
  }
  if (chosen != nullptr) {
    m_list->setCurrentItem(chosen);
    chosen->setSelected(true);
    m_list->scrollToItem(chosen);
  } else {
    // Set through the view, so that the focus does not make the first row current.
    m_list->setCurrentIndex(QModelIndex());
  }
  return trace.Return(true);
}

void CChooseLibraryDialog::OnOK() {
  QListWidgetItem* item = m_list != nullptr ? m_list->currentItem() : nullptr;
  // A current row that is not selected counts as none. The dialog then ends with Cancel and an
  // empty m_path, so the caller opens nothing.
  if (item == nullptr || !item->isSelected()) {
    m_path.clear();
    EndDialog(kIdCancel);
    return;
  }
  m_path = item->data(Qt::UserRole).toString();
  EndDialog(kIdOk);
}

// Handles the Other button's command id; every other id goes to the base class.
bool CChooseLibraryDialog::OnCommand(int id) {
  if (id == kIdcLibraryOther) {
    OnOther();
    return true;
  }
  return CDialogPlus::OnCommand(id);
}

void CChooseLibraryDialog::OnOther() {
  LogScope trace(kLogLibraryOther);
  FileDialogRequest request;
  request.open = true;
  request.defaultExtension = QStringLiteral("ZSY");
  request.filter = QStringLiteral(" Symbol library files (*.zsy) |*.zsy| All files (*.*) |*.*||");
  request.title = QStringLiteral("Loading a symbol library file");
  request.flags = kOfnHideReadOnly | kOfnFileMustExist;
  const FileDialogResult result = GetFileDialogs().ShowFileDialog(request);
  // A cancelled file dialog leaves this dialog open, so a listed library can still be chosen.
  if (result.answer != kIdOk) return trace.Exit(kLogOk, 1);
  m_path = result.path;
  // An empty path likewise keeps the dialog open.
  if (!m_path.isEmpty()) EndDialog(kIdOk);
  trace.Exit();
}

// ---- CChooseSymbolDialog ----

CChooseSymbolDialog::CChooseSymbolDialog(QWidget* parent) : CDialogPlus(kIddChooseSymbol, parent) {
  setWindowTitle(QStringLiteral("Choosing a symbol"));
  QFrame* area = AddPreviewArea(*this, kIdcSymbolPreview);
  // The symbol chooser's preview is larger than the default 300 x 220.
  area->setFixedSize(420, 320);
  LayOutBesideButtons(*this, area, 0);
}

bool CChooseSymbolDialog::OnInitDialog() {
  CDialogPlus::OnInitDialog();
  ScaleAndCentre();
  m_preview = CreatePreview(*this, kIdcSymbolPreview, QStringLiteral("Library"),
                            kShowSymbolLibrary, kLogChooseSymbolInit);
  return true;
}

void CChooseSymbolDialog::OnOK() {
  // The picked symbol is copied before closing. The dialog closes with OK even when there is no
  // preview.
  if (m_preview != nullptr) m_preview->CopyPickedSymbol();
  EndDialog(kIdOk);
}

// ---- The transformations ----

CSymbolTransformDialog::CSymbolTransformDialog(int templateId, int showMode, int glitchCode,
                                               QWidget* parent)
    : CDialogPlus(templateId, parent), m_showMode(showMode), m_glitchCode(glitchCode) {}

// Puts the preview above the subclass's fields, with that column beside the buttons and taking the
// spare width.
void CSymbolTransformDialog::BuildLayout(QLayout* fields) {
  QFrame* area = AddPreviewArea(*this, kIdcTransformPreview);
  auto* column = new QVBoxLayout;
  column->addWidget(area);
  column->addLayout(fields);
  LayOutBesideButtons(*this, column, 1);
}

bool CSymbolTransformDialog::OnInitDialog() {
  CDialogPlus::OnInitDialog();
  ScaleAndCentre();
  // Made after the base set-up, when the frame added by BuildLayout is in place. The mode and code
  // stored by the constructor choose what the preview shows and which code a failure reports.
  m_preview = CreatePreview(*this, kIdcTransformPreview, QStringLiteral("Symbol"), m_showMode,
                            m_glitchCode);
  return true;
}

void CSymbolTransformDialog::OnOK() {
  // UpdateData(true) runs DoDataExchange; a failed check, or a MakeTransform that refuses, returns
  // with the dialog still open and nothing changed.
  if (!UpdateData(true)) return;
  CTransform transform;
  if (!MakeTransform(transform)) return;
  if (g_symbolDoc != nullptr) g_symbolDoc->TransformItems(transform, kTransformAllItems, kNoCopyIndex);
  EndDialog(kIdOk);
}

CSymbolMirrorDialog::CSymbolMirrorDialog(QWidget* parent)
    : CSymbolTransformDialog(kIddSymbolMirror, kShowSymbolReflect, kLogReflectInit, parent) {
  setWindowTitle(QStringLiteral("Reflecting a symbol"));
  auto* group = new QButtonGroup(this);
  auto* fields = new QVBoxLayout;
  fields->addWidget(AddRadio(*this, *group, kIdcFirstDirection, QStringLiteral("Vertical mirror line")));
  fields->addWidget(AddRadio(*this, *group, kIdcSecondDirection, QStringLiteral("Horizontal mirror line")));
  BuildLayout(fields);
}

void CSymbolMirrorDialog::DoDataExchange(CDataExchange& dx) {
  ExchangeDirection(dx, *this, m_mirrorLine);
}

bool CSymbolMirrorDialog::MakeTransform(CTransform& transform) {
  // A -1 from ExchangeDirection means no radio is checked; this dialog refuses that case here
  // rather than during the exchange.
  if (m_mirrorLine != 0 && m_mirrorLine != 1) {
    ShowDialogWarning(kIdsChooseMirrorLine,
                      QStringLiteral("Please choose a vertical or horizontal mirror line."));
    return false;
  }
  // A vertical mirror line mirrors x, a horizontal one y.
  transform.SetReflection(m_mirrorLine == 0 ? 1 : 0, 0);
  return true;
}

CSymbolRotateDialog::CSymbolRotateDialog(QWidget* parent)
    : CSymbolTransformDialog(kIddSymbolRotate, kShowSymbolRotate, kLogRotateInit, parent) {
  setWindowTitle(QStringLiteral("Rotating a symbol"));
  BuildLayout(MakeEditRow(*this, QStringLiteral("Angle of rotation: "), kIdcAngle));
}

void CSymbolRotateDialog::DoDataExchange(CDataExchange& dx) {
  ExchangeText(dx, *this, kIdcAngle, m_angleText);
  DDV_Number(dx, m_angleText);
}

bool CSymbolRotateDialog::MakeTransform(CTransform& transform) {
  double angle = 0;
  // The exchange has already run DDV_Number on the text; it is parsed again here to get the angle
  // itself.
  if (StringToDouble(m_angleText, angle) == 0) {
    ShowDialogWarning(kIdsPleaseTypeNumber, QString());
    return false;
  }
  transform.SetRotation(angle, 0, 0);
  return true;
}

CSymbolScaleDialog::CSymbolScaleDialog(QWidget* parent)
    : CSymbolTransformDialog(kIddSymbolScale, kShowSymbolEnlarge, kLogEnlargeInit, parent) {
  setWindowTitle(QStringLiteral("Scaling a symbol"));
  BuildLayout(MakeEditRow(*this, QStringLiteral("Scale factor: "), kIdcScaleFactor));
}

void CSymbolScaleDialog::DoDataExchange(CDataExchange& dx) {
  ExchangeText(dx, *this, kIdcScaleFactor, m_factorText);
  DDV_NonZeroNumber(dx, m_factorText);
}

bool CSymbolScaleDialog::MakeTransform(CTransform& transform) {
  double factor = 0;
  // Two checks must pass: a readable non-zero factor, then one that keeps the symbol within the
  // coordinate limits. For example, 0 fails in ReadFactor, while 2 passes unless g_symbolDoc
  // refuses it.
  if (!ReadFactor(m_factorText, factor)) return false;
  transform.SetEnlargement(factor, 0, 0);
  return KeepsSymbolWithinLimits(transform);
}

CSymbolStretchDialog::CSymbolStretchDialog(QWidget* parent)
    : CSymbolTransformDialog(kIddSymbolStretch, kShowSymbolReflect, kLogStretchInit, parent) {
  setWindowTitle(QStringLiteral("Stretching a symbol"));
  auto* group = new QButtonGroup(this);
  auto* fields = new QVBoxLayout;
  fields->addLayout(MakeEditRow(*this, QStringLiteral("Stretch factor:  "), kIdcStretchFactor));
  fields->addWidget(AddRadio(*this, *group, kIdcFirstDirection, QStringLiteral("Stretch vertically")));
  fields->addWidget(AddRadio(*this, *group, kIdcSecondDirection, QStringLiteral("Stretch horizontally")));
  BuildLayout(fields);
}

void CSymbolStretchDialog::DoDataExchange(CDataExchange& dx) {
  ExchangeDirection(dx, *this, m_direction);
  ExchangeText(dx, *this, kIdcStretchFactor, m_factorText);
  // The direction is checked before the factor. With no direction chosen, the user sees one
  // warning, and DDV_NonZeroNumber is skipped because the exchange has failed.
  if (dx.IsSaving() && !dx.Failed() && m_direction != 0 && m_direction != 1) {
    ShowDialogWarning(kIdsChooseMirrorLine,
                      QStringLiteral("Please choose a vertical or horizontal mirror line."));
    dx.Fail();
    return;
  }
  DDV_NonZeroNumber(dx, m_factorText);
}

bool CSymbolStretchDialog::MakeTransform(CTransform& transform) {
  double factor = 0;
  if (!ReadFactor(m_factorText, factor)) return false;
  // Direction 1, "Stretch horizontally", gives 1 as the first argument; direction 0 gives 0.
  transform.SetStretch(m_direction == 1 ? 1 : 0, factor, 0);
  return KeepsSymbolWithinLimits(transform);
}

}  // namespace zeph
