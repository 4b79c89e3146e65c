/*
 * Finds a dialog's controls by an id stored as a Qt property, reads and writes their texts by
 * widget type, and fits, scales and centres windows. Each UpdateData call makes one CDataExchange.
 * Once it has failed, every DDX and DDV call returns at once, so the first bad edit gets the
 * warning and the focus, and the members after it stay untouched. CDialogPlus routes Qt's accept,
 * reject and F1 to its own OK, Cancel and help handlers. DoModal initialises once, then hands the
 * dialog to the installed runner, or to Qt's when none is installed.
 */
#include "controls/dialogplus.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QTextEdit>

#include "controls/controlsglobals.h"
#include "platform/qt/modalrun.h"
#include "platform/qt/qtdialogwindow.h"
#include "support/fontspec.h"
#include "support/help.h"
#include "support/log.h"
#include "support/numbers.h"
#include "support/screen.h"
#include "support/strings.h"
#include "support/textfile.h"
#include "support/textutil.h"
#include "support/uiutil.h"

namespace zeph {
namespace {

// The dynamic property holding a control's id; a widget without it reads as id 0.
constexpr char kIdProperty[] = "zephControlId";

// The edits' texts are read whole: a number cut to a fixed length could be a different
// number.
QString EditText(const QLineEdit& edit) { return edit.text(); }

// The runner used while none is installed: Qt's modal loop through ExecModal.
class CQtDialogRunner final : public IDialogRunner {
 public:
  int RunModal(QDialog& dialog) override { return ExecModal(dialog); }
};

// A top-level widget as CentreWindow sees it.
class CPlacedWidget final : public IPlacedWindow {
 public:
  explicit CPlacedWidget(QWidget& window) : m_window(window) {}
  // Frame geometry includes the window manager's frame; right and bottom are one past the last
  // pixel, so a 100-wide frame at left 10 gives right 110.
  DcRect GetWindowRect() const override {
    const QRect r = m_window.frameGeometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  }
  DcSize GetScreenSize() const override {
    const QScreen* screen = m_window.screen();
    // Without a screen, the globals g_screenWidth and g_screenHeight give the size.
    if (screen == nullptr) return {g_screenWidth, g_screenHeight};
    const QSize size = screen->geometry().size();
    return {size.width(), size.height()};
  }
  void MoveWindow(int left, int top, int width, int height, bool repaint) override {
    m_window.move(left, top);
    const QRect frame = m_window.frameGeometry();
    // width and height are of the frame, while resize sets the client area, so the frame's margin
    // is taken off: a 400-wide request with 8 pixels of frame gives a 392-wide client, never below
    // 0.
    m_window.resize(std::max(0, width - (frame.width() - m_window.width())),
                    std::max(0, height - (frame.height() - m_window.height())));
    if (repaint) m_window.update();
  }

 private:
  QWidget& m_window;
};

}  // namespace

// The id lets FindControl and the guarded operations find the widget later; a null control is
// ignored.
void SetControlId(QWidget* control, int id) {
  if (control != nullptr) control->setProperty(kIdProperty, id);
}

int ControlIdOf(const QWidget* control) {
  if (control == nullptr) return 0;
  // An id never set gives an invalid variant and so 0, the same answer as for a null control.
  const QVariant id = control->property(kIdProperty);
  return id.isValid() ? id.toInt() : 0;
}

// Id 0 matches nothing, as every control without an id reads as 0. All descendants are searched,
// and the first with the id is answered, so of two controls sharing an id only one is ever found.
QWidget* FindControl(const QWidget& parent, int id) {
  if (id == 0) return nullptr;
  const auto children = parent.findChildren<QWidget*>();
  for (QWidget* child : children) {
    if (ControlIdOf(child) == id) return child;
  }
  return nullptr;
}

// Picks the text by widget type: an edit's contents, a label's or button's text, a combo's current
// text, a group's title; anything else answers its window title.
QString GetControlText(const QWidget& control) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) return edit->text();
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&control)) {
    return plain->toPlainText();
  }
  if (const auto* text = qobject_cast<const QTextEdit*>(&control)) return text->toPlainText();
  if (const auto* label = qobject_cast<const QLabel*>(&control)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) return button->text();
  if (const auto* combo = qobject_cast<const QComboBox*>(&control)) return combo->currentText();
  if (const auto* group = qobject_cast<const QGroupBox*>(&control)) return group->title();
  return control.windowTitle();
}

bool SetControlTextOf(QWidget& control, const QString& text) {
  if (auto* edit = qobject_cast<QLineEdit*>(&control)) {
    edit->setText(text);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(&control)) {
    plain->setPlainText(text);
  } else if (auto* rich = qobject_cast<QTextEdit*>(&control)) {
    rich->setPlainText(text);
  } else if (auto* label = qobject_cast<QLabel*>(&control)) {
    label->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(&control)) {
    button->setText(text);
  } else if (auto* combo = qobject_cast<QComboBox*>(&control)) {
    // A non-editable combo has no edit text, so it answers false and its selection is left alone.
    if (!combo->isEditable()) return false;
    combo->setEditText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(&control)) {
    group->setTitle(text);
  } else {
    // Any other widget takes the text as its window title and so also answers true.
    control.setWindowTitle(text);
  }
  return true;
}

// Scales through the dialog-window adapter to the program's dialog font, then brings a laid-out
// window back to its layout's size.
void ScaleToDialogFont(QWidget& window) {
  CQtDialogWindow dialogWindow(window);
  ScaleDialogToFont(dialogWindow, GetDialogFont());
  FitToLayout(window);
}

void FitToLayout(QWidget& window) {
  // The scaling grows a window by the fonts' proportion, as a template's size would grow; a
  // layout already gives its controls their new sizes, and the rest of that growth would be
  // an empty strip along the window's edges. The window takes its layout's size, its centre
  // kept, and keeps to it as a dialog does: a text changed later resizes it with its layout,
  // and the window manager gives it no resize border.
  if (!window.isWindow() || window.layout() == nullptr) return;
  // SetFixedSize pins the window to its layout's size hint from now on; activate applies it at
  // once, so the size hint read next is current.
  window.layout()->setSizeConstraint(QLayout::SetFixedSize);
  window.layout()->activate();
  // The hint is grown to the minimum hint and bounded by the maximum size: a hint of 300x200 with
  // a minimum hint of 320x180 gives 320x200.
  const QSize size =
      window.sizeHint().expandedTo(window.minimumSizeHint()).boundedTo(window.maximumSize());
  // A window nobody has placed yet is placed by Qt as it opens, over its parent.
  if (!window.testAttribute(Qt::WA_Moved)) {
    window.resize(size);
    return;
  }
  // A placed window keeps its centre: one centred at (500, 400) that now needs 360x280 gets left
  // 321, top 261.
  QRect placed(QPoint(0, 0), size);
  placed.moveCenter(window.geometry().center());
  window.setGeometry(placed);
}

// Wraps the widget in the placement adapter, so CentreWindow works with frame coordinates and the
// screen's size.
void CentreWidget(QWidget& window, double fraction) {
  CPlacedWidget placed(window);
  CentreWindow(placed, fraction);
}

// ---- Data exchange ----

QLineEdit* CDataExchange::PrepareEditCtrl(int id) {
  // qobject_cast gives null both when no control has the id and when it is not a QLineEdit; either
  // case reports a glitch carrying the id and fails nothing.
  auto* edit = qobject_cast<QLineEdit*>(FindControl(m_dialog, id));
  if (edit == nullptr) {
    SetGlitchValue(id);
    ReportGlitch(20016, 1);
    return nullptr;
  }
  // Remembered so that Fail puts the focus on the edit exchanged last.
  m_lastEdit = edit;
  return edit;
}

void CDataExchange::Fail() {
  m_failed = true;
  // When no edit was prepared this run, the failure is recorded and the focus stays where it is.
  if (m_lastEdit != nullptr) {
    m_lastEdit->setFocus(Qt::OtherFocusReason);
    m_lastEdit->selectAll();
  }
}

namespace {

// The warning is shown first, then the exchange fails, which stops its remaining calls.
void FailWith(CDataExchange& dx, int message) {
  ShowWarning(message);
  dx.Fail();
}

}  // namespace

void DDX_Number(CDataExchange& dx, int id, double& value) {
  // After a failure, each later exchange call of the run returns at once, leaving its member and
  // its control as they were.
  if (dx.Failed()) return;
  QLineEdit* edit = dx.PrepareEditCtrl(id);
  if (edit == nullptr) return;
  if (dx.IsSaving()) {
    double read = 0;
    // A read that fails warns and leaves the member unchanged.
    if (TextToDouble(EditText(*edit), read) == 0) return FailWith(dx, kIdsPleaseTypeNumber);
    value = read;
  } else {
    QString text;
    FormatDouble(value, text, 21);
    edit->setText(text);
  }
}

// For callers that need not tell an empty box from a typed -1: the flag is discarded.
void DDX_NumberOrBlank(CDataExchange& dx, int id, double& value) {
  bool blank = false;
  DDX_NumberOrBlank(dx, id, value, blank);
}

void DDX_NumberOrBlank(CDataExchange& dx, int id, double& value, bool& blank) {
  if (dx.Failed()) return;
  QLineEdit* edit = dx.PrepareEditCtrl(id);
  if (edit == nullptr) return;
  if (dx.IsSaving()) {
    QString text = EditText(*edit);
    // Trimmed so that a box of spaces counts as blank.
    TrimText(text);
    blank = text.isEmpty();
    if (blank) {
      value = -1;
      return;
    }
    double read = 0;
    if (TextToDouble(text, read) == 0) return FailWith(dx, kIdsPleaseTypeNumber);
    value = read;
  } else if (value >= 0) {
    QString text;
    FormatDouble(value, text, 21);
    edit->setText(text);
  } else {
    edit->clear();
  }
}

void DDX_Short(CDataExchange& dx, int id, std::int16_t& value) {
  if (dx.Failed()) return;
  QLineEdit* edit = dx.PrepareEditCtrl(id);
  if (edit == nullptr) return;
  if (dx.IsSaving()) {
    std::int16_t read = 0;
    // Text that does not read as a short warns with the small-whole-number message.
    if (TextToShort(EditText(*edit), read) == 0) return FailWith(dx, kIdsPleaseTypeSmallWhole);
    value = read;
  } else {
    edit->setText(QString::number(value));
  }
}

void DDX_ShortOrBlank(CDataExchange& dx, int id, std::int16_t& value) {
  if (dx.Failed()) return;
  QLineEdit* edit = dx.PrepareEditCtrl(id);
  if (edit == nullptr) return;
  if (dx.IsSaving()) {
    QString text = EditText(*edit);
    TrimText(text);
    if (text.isEmpty()) {
      value = 0;
      return;
    }
    std::int16_t read = 0;
    if (TextToShort(text, read) == 0) return FailWith(dx, kIdsPleaseTypeSmallWhole);
    value = read;
  } else if (value > 0) {
    edit->setText(QString::number(value));
  } else {
    edit->clear();
  }
}

void DDV_Number(CDataExchange& dx, const QString& text) {
  // DDV checks act only while saving and only if nothing has failed. Placed after the DDX call of
  // the same edit, a failure focuses that edit, the last one prepared.
  if (dx.Failed() || !dx.IsSaving()) return;
  if (IsNumberText(text, kCommaRefuse) == 0) FailWith(dx, kIdsPleaseTypeNumber);
}

void DDV_NonZeroNumber(CDataExchange& dx, const QString& text) {
  if (dx.Failed() || !dx.IsSaving()) return;
  double value = 0;
  // Unreadable text gets the number warning; only a readable 0 gets the non-zero warning.
  if (StringToDouble(text, value) == 0) return FailWith(dx, kIdsPleaseTypeNumber);
  if (value == 0) FailWith(dx, kIdsPleaseTypeNonZero);
}

void DDV_NotNegative(CDataExchange& dx, double value) {
  if (dx.Failed() || !dx.IsSaving()) return;
  // 0 passes; only values below 0 warn.
  if (value < 0) FailWith(dx, kIdsPleaseTypePositive);
}

// ---- Dialog runner ----

IDialogRunner& GetDialogRunner() {
  // Built on first use and kept for the program's life, so the reference stays valid whenever no
  // runner is installed.
  static CQtDialogRunner qtRunner;
  // An installed runner always wins; SetDialogRunner(nullptr) falls back to Qt's.
  return g_dialogRunner != nullptr ? *g_dialogRunner : qtRunner;
}

void SetDialogRunner(IDialogRunner* runner) { g_dialogRunner = runner; }

// ---- CDialogPlus ----

CDialogPlus::CDialogPlus(int templateId, QWidget* parent)
    : QDialog(parent), m_templateId(templateId) {
  // F1 anywhere in the dialog or its children shows the dialog's own help topic through
  // OnHelpInfo.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  help->setContext(Qt::WidgetWithChildrenShortcut);
  connect(help, &QShortcut::activated, this, [this]() { OnHelpInfo(); });
}

int CDialogPlus::DoModal() {
  // Guards against a second DoModal on the same object running OnInitDialog again, so the controls
  // keep what the last run left.
  if (!m_initialised) {
    m_initialised = true;
    OnInitDialog();
    // The texts the initialisation filled in may need more or less room than the layout had.
    FitToLayout(*this);
  }
  return GetDialogRunner().RunModal(*this);
}

bool CDialogPlus::OnInitDialog() {
  // Loading never fails the exchange: a missing edit only reports a glitch, so this always answers
  // true.
  UpdateData(false);
  return true;
}

void CDialogPlus::ScaleAndCentre() {
  // adjustSize first gives the natural size the scaling starts from; centring comes last so it
  // uses the final size.
  adjustSize();
  ScaleToDialogFont(*this);
  CentreWidget(*this, 0.5);
}

bool CDialogPlus::UpdateData(bool save) {
  // A fresh exchange each call, so an earlier call's failure does not carry over.
  CDataExchange dx(*this, save);
  DoDataExchange(dx);
  return !dx.Failed();
}

void CDialogPlus::DoDataExchange(CDataExchange&) {}

void CDialogPlus::OnOK() {
  if (!UpdateData(true)) return;  // the dialog stays open on the offending edit
  EndDialog(kIdOk);
}

void CDialogPlus::OnCancel() { EndDialog(kIdCancel); }

// done ends the modal run, and the runner answers result.
void CDialogPlus::EndDialog(int result) { QDialog::done(result); }

// Qt's accept and reject go to OnOK and OnCancel, so overriding those covers Enter on a default
// button, Esc and the close box.
void CDialogPlus::accept() { OnOK(); }
void CDialogPlus::reject() { OnCancel(); }

// Both help commands show this dialog's topic; any other id answers false, leaving it to a derived
// OnCommand.
bool CDialogPlus::OnCommand(int id) {
  switch (id) {
    case kIdHelp:
    case kIdHelpCurrentTool:
      OnHelpCommand();
      return true;
    case kIdOk:
      OnOK();
      return true;
    case kIdCancel:
      OnCancel();
      return true;
    default:
      return false;
  }
}

void CDialogPlus::OnHelpCommand() { ShowHelpTopic(GetHelpTopic(), 0); }

bool CDialogPlus::OnHelpInfo() {
  OnHelpCommand();
  return true;
}

// Each guarded operation looks the id up among all descendants. A missing control reports a glitch
// with the id and the operation's own code, and nothing changes.
void CDialogPlus::EnableControl(int id, int enable) {
  QWidget* control = GetDlgItem(id);
  if (control == nullptr) {
    SetGlitchValue(id);
    ReportGlitch(20010, 1);
    return;
  }
  control->setEnabled(enable != 0);
}

int CDialogPlus::GetButtonCheck(int id) {
  QWidget* control = GetDlgItem(id);
  if (control == nullptr) {
    SetGlitchValue(id);
    ReportGlitch(20011, 1);
    return -1;
  }
  // QCheckBox is tried before QAbstractButton, which it also is, so a tristate box's
  // Qt::PartiallyChecked answers 2.
  if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
    switch (box->checkState()) {
      case Qt::Checked:
        return 1;
      case Qt::PartiallyChecked:
        return 2;
      default:
        return 0;
    }
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
    return button->isChecked() ? 1 : 0;
  }
  // A control that is no button answers 0, unchecked, not -1.
  return 0;
}

void CDialogPlus::SetControlText(int id, const QString& text) {
  QWidget* control = GetDlgItem(id);
  if (control == nullptr) {
    SetGlitchValue(id);
    // The glitch carries the text as well as the id.
    SetGlitchMessage(text);
    ReportGlitch(20014, 1);
    return;
  }
  SetControlTextOf(*control, text);
}

void CDialogPlus::ShowControl(int id, int show) {
  QWidget* control = GetDlgItem(id);
  if (control == nullptr) {
    SetGlitchValue(id);
    ReportGlitch(20015, 1);
    return;
  }
  control->setVisible(show != 0);
}

// The id makes the button findable by GetDlgItem, and a click calls OnCommand with it, so kIdOk,
// kIdCancel and kIdHelp buttons get the base handling.
void CDialogPlus::ConnectCommand(QAbstractButton* button, int id) {
  if (button == nullptr) return;
  SetControlId(button, id);
  connect(button, &QAbstractButton::clicked, this, [this, id]() { OnCommand(id); });
}

}  // namespace zeph
