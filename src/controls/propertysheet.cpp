/*
 * Implements tabbed property pages and the dialog that holds them in a QTabWidget. A page moves
 * data between its controls and members through UpdateData and DoDataExchange, shows its own help
 * on F1 and can take a background colour. The spin page steps a linked edit box by 0.1. The sheet
 * initialises every page before sizing itself and scales each page's font once, the first time
 * that page is shown. When a tab is left, the old page's OnKillActive must agree before the switch
 * holds. On OK, each page that has been shown is checked, then has its OnOK run. m_switching marks
 * tab changes the sheet makes itself, so that OnTabChanged ignores them. DoModal must be used to
 * open the sheet, because it runs OnInitDialog first.
 */
#include "controls/propertysheet.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <new>

#include "support/help.h"
#include "support/log.h"
#include "support/numbers.h"
#include "support/screen.h"
#include "support/strings.h"
#include "support/sysinfo.h"
#include "support/textfile.h"
#include "support/uiutil.h"

namespace zeph {

// This is the UiColour entry used for the page background when the caller passes -1.
inline constexpr int kPageBackgroundEntry = 38;

// ---- CPropertyPagePlus ----

CPropertyPagePlus::CPropertyPagePlus(int templateId, int captionId) : m_templateId(templateId) {
  // A caption id of 0 leaves the page without a caption; an id whose string is empty also leaves
  // the caption unchanged.
  if (captionId != 0) SetTabCaption(captionId);
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  // The shortcut fires while focus is in this page or any of its children, so each page answers F1
  // with its own help.
  help->setContext(Qt::WidgetWithChildrenShortcut);
  connect(help, &QShortcut::activated, this, [this]() { OnHelpInfo(); });
}

void CPropertyPagePlus::SetTabCaption(int stringId) {
  const QString text = LoadProgramString(stringId);
  if (text.isEmpty()) return;
  m_caption = text;
  setWindowTitle(text);
}

void CPropertyPagePlus::CreateBackgroundBrush(ColourRef colour) {
  // The brush is set only when g_osClass is 2; otherwise the page keeps the style's background and
  // m_brushMade is not touched.
  if (g_osClass != 2) return;
  const ColourRef fill =
      colour == static_cast<ColourRef>(-1) ? UiColour(kPageBackgroundEntry) : colour;
  m_brush = fill;
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(RedOf(fill), GreenOf(fill), BlueOf(fill)));
  setPalette(palette);
  // Without auto-fill, the palette's Window colour would not be painted behind the page.
  setAutoFillBackground(true);
  m_brushMade = 1;
}

bool CPropertyPagePlus::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CPropertyPagePlus::InitialiseOnce() {
  // Both the sheet's OnInitDialog and OnTabChanged call this, so the flag keeps a page's
  // OnInitDialog to a single run.
  if (m_initialised) return;
  m_initialised = true;
  OnInitDialog();
}

// Leaving the page copies its controls into the members; a false answer keeps the user on the
// page.
bool CPropertyPagePlus::OnKillActive() { return UpdateData(true); }
void CPropertyPagePlus::OnOK() {}
void CPropertyPagePlus::DoDataExchange(CDataExchange&) {}

bool CPropertyPagePlus::UpdateData(bool save) {
  CDataExchange dx(*this, save);
  DoDataExchange(dx);
  // save true reads the controls into the members, false writes the members into the controls; the
  // result is false when any exchange failed.
  return !dx.Failed();
}

void CPropertyPagePlus::ShowPageHelp() { ShowHelpTopic(GetHelpTopic(), 0); }
void CPropertyPagePlus::OnHelpCommand() { ShowPageHelp(); }

bool CPropertyPagePlus::OnHelpInfo() {
  ShowPageHelp();
  return true;
}

void CPropertyPagePlus::EnableControl(int id, int enable) {
  QWidget* control = GetDlgItem(id);
  if (control == nullptr) {
    // A control id that cannot be found is reported as glitch 27101, with the id as its value, and
    // nothing is enabled or disabled.
    SetGlitchValue(id);
    ReportGlitch(27101, 1);
    return;
  }
  control->setEnabled(enable != 0);
}

// ---- CUpDownButton ----

CUpDownButton::CUpDownButton(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (QToolButton* button : {m_up, m_down}) {
    // Auto-repeat makes a held arrow emit clicked repeatedly, so the value keeps stepping.
    button->setAutoRepeat(true);
    // NoFocus keeps the keyboard focus in the edit box the arrows step.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(18, 11);  // together about as high as an edit box
    layout->addWidget(button);
  }
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  m_up->setArrowType(Qt::UpArrow);
  m_down->setArrowType(Qt::DownArrow);
  // Up emits -1 and Down +1; OnSpinDeltaPos treats a negative delta as an increase.
  connect(m_up, &QToolButton::clicked, this, [this]() { emit deltaPos(-1); });
  connect(m_down, &QToolButton::clicked, this, [this]() { emit deltaPos(1); });
}

// ---- CPropertyPageSpin ----

int CPropertyPageSpin::GetMaximum(int, double&) { return 0; }
// The base class sets no limits: a zero answer means the stepped value is not clamped.
int CPropertyPageSpin::GetMinimum(int, double&) { return 0; }

void CPropertyPageSpin::ConnectSpin(CUpDownButton* upDown, int id) {
  if (upDown == nullptr) return;
  // The id is what OnSpinDeltaPos looks up in the page's table of spin and edit pairs.
  SetControlId(upDown, id);
  connect(upDown, &CUpDownButton::deltaPos, this,
          [this, id](int delta) { OnSpinDeltaPos(id, delta); });
}

int CPropertyPageSpin::OnSpinDeltaPos(int upDownId, int delta) {
  const std::int32_t* upDowns = nullptr;
  const std::int32_t* edits = nullptr;
  // GetSpinEditPairs gives parallel arrays, where the edit at a position belongs to the up-down
  // control at the same position.
  const int count = GetSpinEditPairs(&upDowns, &edits);
  if (upDowns == nullptr || edits == nullptr) return 0;
  std::int16_t index = 0;
  while (index < count && upDowns[index] != upDownId) ++index;
  // An up-down id missing from the table, an edit that is not a QLineEdit, or text that does not
  // parse all leave the edit unchanged.
  if (index >= count) return 0;
  const int editId = edits[index];
  auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(editId));
  if (edit == nullptr) return 0;
  const QString typed = edit->text();
  double v = 0;
  if (StringToDouble(typed, v) == 0) return 0;
  QString roundedText = typed;
  RoundNumberString(roundedText, 1, 0);
  double r = 0;
  if (StringToDouble(roundedText, r) == 0) return 0;
  double limit = 0;
  // The step starts from the rounded value and is taken only if the typed value is not already
  // past it in that direction. For example, if 2.34 rounds to 2.3, Up gives 2.4 (capped by
  // GetMaximum when that answers nonzero), while Down gives 2.3 with no step, because 2.34 > 2.3.
  if (delta < 0) {
    if (v >= r) {
      r += 0.1;
      if (GetMaximum(editId, limit) != 0) r = std::min(r, limit);
    }
  } else if (delta > 0) {
    if (v <= r) {
      r -= 0.1;
      if (GetMinimum(editId, limit) != 0) r = std::max(r, limit);
    }
  }
  QString text;
  // The edit is rewritten even when no step was taken, so its text becomes the formatted rounded
  // value.
  FormatDoubleFixed(r, text);
  edit->setText(text);
  return 0;
}

// ---- CPropertySheetPlus ----

CPropertySheetPlus::CPropertySheetPlus(const QString& caption, QWidget* parent, int firstPage)
    : QDialog(parent),
      m_tabs(new QTabWidget(this)),
      m_buttons(new QDialogButtonBox(
          QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this)),
      m_firstPage(firstPage) {
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  // Every tab stays in sight: the sheet is as wide as its tabs, never scrolls them.
  m_tabs->setUsesScrollButtons(false);
  layout->addWidget(m_tabs);
  layout->addWidget(m_buttons);
  // Plain buttons, as on every other dialog of the program: no style's icons.
  for (QAbstractButton* button : m_buttons->buttons()) button->setIcon(QIcon());
  SetControlId(m_buttons->button(QDialogButtonBox::Ok), kIdOk);
  SetControlId(m_buttons->button(QDialogButtonBox::Cancel), kIdCancel);
  SetControlId(m_buttons->button(QDialogButtonBox::Help), kIdHelp);
  // accepted goes to the overridden accept, which runs every page's checks before the sheet
  // closes.
  connect(m_buttons, &QDialogButtonBox::accepted, this, &CPropertySheetPlus::accept);
  connect(m_buttons, &QDialogButtonBox::rejected, this, &CPropertySheetPlus::reject);
  connect(m_buttons, &QDialogButtonBox::helpRequested, this, [this]() { OnHelpInfo(); });
  connect(m_tabs, &QTabWidget::currentChanged, this, &CPropertySheetPlus::OnTabChanged);
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  help->setContext(Qt::WidgetWithChildrenShortcut);
  // F1 on the sheet, like the Help button, shows the active page's help.
  connect(help, &QShortcut::activated, this, [this]() { OnHelpInfo(); });
}

CPropertySheetPlus::~CPropertySheetPlus() = default;

void CPropertySheetPlus::AddPage(CPropertyPagePlus* page) {
  if (page == nullptr) return;
  // Adding the first tab makes it current and emits currentChanged; the flag keeps OnTabChanged
  // from treating that as the user leaving a page.
  m_switching = true;
  m_tabs->addTab(page, page->GetTabCaption());
  m_switching = false;
}

int CPropertySheetPlus::GetPageCount() const { return m_tabs->count(); }

CPropertyPagePlus* CPropertySheetPlus::GetPage(int index) const {
  return qobject_cast<CPropertyPagePlus*>(m_tabs->widget(index));
}

CPropertyPagePlus* CPropertySheetPlus::GetActivePage() const {
  return qobject_cast<CPropertyPagePlus*>(m_tabs->currentWidget());
}

int CPropertySheetPlus::GetActiveIndex() const { return m_tabs->currentIndex(); }

bool CPropertySheetPlus::SetActivePage(int index) {
  if (index < 0 || index >= m_tabs->count()) return false;
  m_tabs->setCurrentIndex(index);
  // setCurrentIndex passes through OnTabChanged, which may restore the old page when its checks
  // fail, so the answer reports whether the switch held.
  return m_tabs->currentIndex() == index;
}

bool CPropertySheetPlus::IsPageScaled(int index) const {
  // This is true only for a page whose font has been scaled; any index before OnInitDialog or past
  // the pages counted there gives false.
  return index >= 0 && static_cast<std::size_t>(index) < m_fontApplied.size() &&
         m_fontApplied[static_cast<std::size_t>(index)] != 0;
}

int CPropertySheetPlus::DoModal() {
  // If initialisation fails, kIdCancel is answered without the sheet ever being shown.
  if (!OnInitDialog()) return kIdCancel;
  return GetDialogRunner().RunModal(*this);
}

bool CPropertySheetPlus::OnInitDialog() {
  LogScope trace(27104);
  // The count is fixed here; pages added later are never marked as scaled, because every index is
  // checked against m_pageCount.
  m_pageCount = static_cast<std::uint32_t>(m_tabs->count());
  try {
    m_fontApplied.assign(m_pageCount, 0);
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    done(kIdCancel);
    return trace.Return(false, kLogMemory);
  }
  m_switching = true;
  // If firstPage is 0 or out of range, the tab widget's current page is kept, and m_switching
  // keeps OnTabChanged from running checks for this choice.
  if (m_firstPage > 0 && m_firstPage < m_tabs->count()) m_tabs->setCurrentIndex(m_firstPage);
  m_switching = false;
  // OnTabChanged needs this index to know which page is being left.
  m_currentIndex = m_tabs->currentIndex();
  CPropertyPagePlus* page = GetActivePage();
  if (page == nullptr) {
    ReportGlitch(27104, 1);
    return trace.Return(true);
  }
  page->InitialiseOnce();
  page->MarkShown();
  // A sheet keeps one size from page to page and shows each page whole: it is sized for its
  // largest page, so every page has its controls from the start.
  for (int i = 0; i < m_tabs->count(); ++i) {
    if (CPropertyPagePlus* other = GetPage(i)) other->InitialiseOnce();
  }
  adjustSize();
  ScaleToDialogFont(*this);
  // Only the active page is marked as scaled below; every other page is scaled by OnFitActivePage
  // the first time it is shown.
  ScaleToDialogFont(*page);
  // The hidden pages' layouts are brought up to date with the fonts they now have, so that the
  // sheet is sized for them as they will be shown.
  for (int i = 0; i < m_tabs->count(); ++i) {
    QWidget* other = m_tabs->widget(i);
    if (other == nullptr || other->layout() == nullptr) continue;
    other->ensurePolished();
    other->layout()->invalidate();
    other->layout()->activate();
  }
  FitToLayout(*this);
  // The scaling grew the sheet about the place it had before anything placed it, and so
  // placed it there, in the screen's corner: it is centred as it will open, as every dialog.
  CentreWidget(*this, m_fraction);
  const int index = m_tabs->currentIndex();
  if (index >= 0 && static_cast<std::uint32_t>(index) < m_pageCount) {
    m_fontApplied[static_cast<std::size_t>(index)] = 1;
  }
  // The tab control places the page: nothing to move.
  return trace.Return(true);
}

void CPropertySheetPlus::OnTabChanged(int index) {
  if (m_switching) return;
  // Leaving a page runs its checks over that page: the tab widget has already shown the new
  // one, so the old page is put back first, and a page that refuses stays under its message.
  if (CPropertyPagePlus* old = GetPage(m_currentIndex);
      old != nullptr && old->WasShown() && m_currentIndex != index) {
    m_switching = true;
    m_tabs->setCurrentIndex(m_currentIndex);
    // m_goingTo holds the target tab only while the old page's checks run, and -1 otherwise.
    m_goingTo = index;
    const bool leaves = old->OnKillActive();
    m_goingTo = -1;
    if (leaves) m_tabs->setCurrentIndex(index);
    m_switching = false;
    if (!leaves) return;
  }
  m_currentIndex = index;
  if (CPropertyPagePlus* page = GetPage(index)) {
    page->InitialiseOnce();
    page->MarkShown();
  }
  // The call is queued, so the scaling runs after the tab widget has finished its own switch.
  QMetaObject::invokeMethod(this, &CPropertySheetPlus::OnFitActivePage, Qt::QueuedConnection);
}

void CPropertySheetPlus::OnFitActivePage() {
  CPropertyPagePlus* page = GetActivePage();
  if (page == nullptr) {
    ReportGlitch(27105, 1);
    return;
  }
  const int index = m_tabs->currentIndex();
  if (index >= 0 && static_cast<std::uint32_t>(index) < m_pageCount &&
      m_fontApplied[static_cast<std::size_t>(index)] == 0) {
    ScaleToDialogFont(*page);
    m_fontApplied[static_cast<std::size_t>(index)] = 1;
  }
  page->update();
}

bool CPropertySheetPlus::OnHelpInfo() {
  CPropertyPagePlus* page = GetActivePage();
  if (page == nullptr) return false;
  page->ShowPageHelp();
  return true;
}

bool CPropertySheetPlus::OnOK() {
  CPropertyPagePlus* active = GetActivePage();
  // The active page is checked first. A page that was never shown is skipped by both loops, since
  // its controls were never loaded.
  if (active != nullptr && active->WasShown() && !active->OnKillActive()) return false;
  for (int i = 0; i < m_tabs->count(); ++i) {
    CPropertyPagePlus* page = GetPage(i);
    if (page == nullptr || page == active || !page->WasShown()) continue;
    if (!page->OnKillActive()) {
      // While the flag is set, OnTabChanged returns at once, so m_currentIndex is updated here by
      // hand.
      m_switching = true;  // the page already had its say
      SetActivePage(i);
      m_switching = false;
      m_currentIndex = i;
      return false;
    }
  }
  // OnOK runs on the pages only after every shown page has passed its check.
  for (int i = 0; i < m_tabs->count(); ++i) {
    CPropertyPagePlus* page = GetPage(i);
    if (page != nullptr && page->WasShown()) page->OnOK();
  }
  return true;
}

void CPropertySheetPlus::accept() {
  // When OnOK answers false, done is not called and the sheet stays open on the page that refused.
  if (OnOK()) QDialog::done(kIdOk);
}

void CPropertySheetPlus::reject() { QDialog::done(kIdCancel); }

}  // namespace zeph
