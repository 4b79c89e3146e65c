/*
 * Qt's push button and list widget serve here as the program's controls. Qt key, focus and mouse
 * events are turned into the CControl handlers. Each typed character goes first to the control
 * group, for mnemonics and group keys, then to the control's own keys. Anything left over gets
 * Qt's default handling, and the event is always accepted. Tab keys and group Alt letters are
 * caught in event(), before Qt's focus chain and shortcuts take them. A hand-over list is shown
 * only while it has the focus.
 */
#include "controls/viewcontrols.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>

#include "platform/qt/qtfont.h"
#include "support/log.h"
#include "support/strings.h"
#include "support/uiutil.h"

namespace zeph {

// Every key event refreshes the Shift and Control state, so later modifier queries match the
// keyboard.
void TrackKeyModifiers(const QKeyEvent& event) {
  SetModifierKey(kVkShift, (event.modifiers() & Qt::ShiftModifier) != 0);
  SetModifierKey(kVkControl, (event.modifiers() & Qt::ControlModifier) != 0);
}

QFont QtFontOf(const DcFont& font, const QWidget* widget) { return MakeQtFont(font, widget); }

namespace {

// Qt uses Tab and Backtab to move focus before keyPressEvent sees them, so event() has to catch
// them.
bool IsTabKey(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

// DcRect keeps right and bottom as edges: left 10, right 30 gives a width of 20.
QRect ToQRect(const DcRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Whether Alt with the key opens a menu of the menu bar of the widget's window.
bool OpensAMenu(const QWidget* widget, int key) {
  if (widget == nullptr) return false;
  // The pressed Alt key is compared with each action's mnemonic, so "&File" matches Alt+F.
  const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(key)));
  for (const QMenuBar* bar : widget->window()->findChildren<QMenuBar*>()) {
    if (!bar->isVisible() || !bar->isEnabled()) continue;
    for (const QAction* action : bar->actions()) {
      if (action->isVisible() && action->isEnabled() &&
          QKeySequence::mnemonic(action->text()) == pressed) {
        return true;
      }
    }
  }
  return false;
}

// Qt offers a key to the focus widget before the shortcuts see it: an Alt letter that the
// control's group answers is claimed there, so that it reaches the group as a system
// character instead of opening a menu whose title has the same letter (unless the group
// leaves the menus' letters to them).
bool IsGroupAltLetter(const QEvent* event, const CControl& control) {
  if (event->type() != QEvent::ShortcutOverride || control.GetGroup() == nullptr) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  // A KeyPress copy of the override lets TranslateKey read it exactly as it reads a real press.
  const QKeyEvent press(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
  const KeyInput input = TranslateKey(press);
  if (!input.system || control.GetGroup()->AnswersMnemonic(input.character) == 0) return false;
  // When the group lets menus' letters come first, the letter is claimed only if no visible,
  // enabled menu of the window answers it.
  return control.GetGroup()->GetMenuLettersFirst() == 0 ||
         !OpensAMenu(control.GetWindow(), key->key());
}

}  // namespace

// ---- CViewButton ----

CViewButton::CViewButton(QWidget* parent) : QPushButton(parent), CControl(kPushButton) {
  // The default state is set by hand in OnSetFocus and OnKillFocus, not by Qt on focus.
  setAutoDefault(false);
}

bool CViewButton::Create(const DcRect& rect, QWidget* parent, int id) {
  if (parent == nullptr) return false;
  m_id = id;
  setParent(parent);
  setGeometry(ToQRect(rect));
  SetWindow(this);
  // The caption is the program string with the same id as the button.
  SetCaptionText(LoadProgramString(id));
  show();
  return true;
}

void CViewButton::SetCaption(int stringId) { SetCaptionText(LoadProgramString(stringId)); }

void CViewButton::SetCaptionText(const QString& text) {
  setText(text);
  // The text's '&' must not become a Qt shortcut: the control group answers mnemonics.
  setShortcut(QKeySequence());
  SetMnemonicFromCaption(text);
}

void CViewButton::SetFont(const DcFont* font, bool redraw) {
  if (font != nullptr) setFont(QtFontOf(*font, this));
  if (redraw) update();
}

bool CViewButton::OnChar(int character) {
  // Group keys come first, then Enter or the button's own mnemonic clicks it, and Tab goes to the
  // view as a control key.
  if (HandleGroupKey(character) != 0) return true;
  if (character == kCharEnter || MatchesMnemonic(character)) {
    SendCommand();
    return true;
  }
  if (character == kCharTab) {
    emit controlKey(m_id, kCharTab);
    return true;
  }
  return false;
}

bool CViewButton::OnSysChar(int character) {
  return GetGroup() != nullptr && GetGroup()->HandleMnemonic(character) != 0;
}

void CViewButton::OnKeyDown(int key) { SetModifierKey(key, true); }
void CViewButton::OnKeyUp(int key) { SetModifierKey(key, false); }

void CViewButton::OnSetFocus() {
  SetHasFocus(1);
  // Checkable buttons never become the default button.
  if (!isCheckable()) setDefault(true);
}

void CViewButton::OnKillFocus() {
  SetHasFocus(0);
  if (isEnabled() && isVisible() && !isCheckable()) setDefault(false);
}

void CViewButton::SendGroupKey(int code) { emit groupKey(m_id, code); }

// As a click: Qt's button sends clicked to whoever listens for the command.
void CViewButton::SendCommand() { click(); }

// Checkable and auto-exclusive together make the radio-like checked style.
bool CViewButton::IsCheckedStyle() const { return isCheckable() && autoExclusive(); }
bool CViewButton::IsChecked() const { return isChecked(); }

bool CViewButton::event(QEvent* event) {
  if (IsTabKey(event)) {
    HandleKeyPress(*static_cast<QKeyEvent*>(event));
    return true;
  }
  if (IsGroupAltLetter(event, *this)) {
    // Accepting the override makes Qt deliver the key to the widget as a press instead of firing a
    // shortcut.
    event->accept();
    return true;
  }
  return QPushButton::event(event);
}

void CViewButton::HandleKeyPress(QKeyEvent& event) {
  TrackKeyModifiers(event);
  const KeyInput input = TranslateKey(event);
  // The virtual key is recorded before the character is handled, so handlers see the current
  // modifier state.
  if (input.virtualKey != 0) OnKeyDown(input.virtualKey);
  bool handled = false;
  if (input.character >= 0)
    handled = input.system ? OnSysChar(input.character) : OnChar(input.character);
  // Tab keys never reach QPushButton, which would move the focus itself.
  if (!handled && event.key() != Qt::Key_Tab && event.key() != Qt::Key_Backtab) {
    QPushButton::keyPressEvent(&event);
  }
  // What the default handling leaves stays with the button, never its view.
  event.accept();
}

void CViewButton::keyPressEvent(QKeyEvent* event) { HandleKeyPress(*event); }

void CViewButton::keyReleaseEvent(QKeyEvent* event) {
  // Auto-repeat releases are skipped, so a held key stays down in the modifier state.
  if (!event->isAutoRepeat()) {
    const KeyInput input = TranslateKey(*event);
    if (input.virtualKey != 0) OnKeyUp(input.virtualKey);
  }
  QPushButton::keyReleaseEvent(event);
  event->accept();
}

void CViewButton::focusInEvent(QFocusEvent* event) {
  QPushButton::focusInEvent(event);
  // The base handler runs first, so Qt's focus state is current when OnSetFocus marks the focus.
  OnSetFocus();
}

void CViewButton::focusOutEvent(QFocusEvent* event) {
  QPushButton::focusOutEvent(event);
  OnKillFocus();
}

// ---- CViewList ----

CViewList::CViewList(QWidget* parent) : QListWidget(parent), CControl(kList) {
  // The list's viewport shows the arrow cursor.
  viewport()->setCursor(Qt::ArrowCursor);
}

bool CViewList::Create(const DcRect& rect, QWidget* parent, int id) {
  if (parent == nullptr) return false;
  m_id = id;
  setParent(parent);
  setGeometry(ToQRect(rect));
  SetWindow(this);
  SetLabel(id);
  PlaceLabel();
  // A hand-over list shows itself when it gets the focus.
  setVisible(m_handOver == 0);
  return true;
}

void CViewList::SetFont(const DcFont* font, bool redraw) {
  // The label is placed again after the font changes.
  CControl::SetFont(font, redraw);
  if (font != nullptr) setFont(QtFontOf(*font, this));
  PlaceLabel();
}

bool CViewList::OnChar(int character) {
  if (HandleGroupKey(character) != 0) return true;
  // Tab, Enter, Escape and space go to the view as control keys; other characters fall through to
  // Qt's type-ahead.
  if (character == kCharTab || character == kCharEnter || character == kCharEscape ||
      character == ' ') {
    emit controlKey(m_id, character);
    return true;
  }
  return false;  // the list's own type-ahead
}

bool CViewList::OnSysChar(int character) {
  return GetGroup() != nullptr && GetGroup()->HandleMnemonic(character) != 0;
}

void CViewList::OnSetFocus() { SetFocusState(1); }

void CViewList::OnKillFocus() {
  SetFocusState(0);
  // A hand-over list hides as soon as it loses the focus.
  if (m_handOver != 0) hide();
}

void CViewList::OnLButtonUp() {
  // Releases on an ordinary list need nothing beyond Qt's own selection.
  if (m_handOver == 0) return;
  if (GetGroup() != nullptr) {
    emit groupKey(m_id, kGroupKeyListClick);
    // In a group, the click is reported and the focus moves on to the next control; without a
    // group it acts as Enter.
    GetGroup()->MoveFocusFrom(this, 1);
  } else {
    emit controlKey(m_id, kCharEnter);
  }
}

void CViewList::SendGroupKey(int code) { emit groupKey(m_id, code); }

bool CViewList::event(QEvent* event) {
  if (IsTabKey(event)) {
    HandleKeyPress(*static_cast<QKeyEvent*>(event));
    return true;
  }
  if (IsGroupAltLetter(event, *this)) {
    event->accept();
    return true;
  }
  const bool result = QListWidget::event(event);
  // The label follows moves and resizes only while the list's position is not negative.
  if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && x() >= 0 && y() >= 0) {
    PlaceLabel();  // the caption follows the list
  }
  return result;
}

void CViewList::HandleKeyPress(QKeyEvent& event) {
  TrackKeyModifiers(event);
  const KeyInput input = TranslateKey(event);
  bool handled = false;
  if (input.character >= 0)
    handled = input.system ? OnSysChar(input.character) : OnChar(input.character);
  // As for the button, Tab keys are kept from Qt's list, which would otherwise move the focus.
  if (!handled && event.key() != Qt::Key_Tab && event.key() != Qt::Key_Backtab) {
    QListWidget::keyPressEvent(&event);
  }
  event.accept();
}

void CViewList::keyPressEvent(QKeyEvent* event) { HandleKeyPress(*event); }

void CViewList::focusInEvent(QFocusEvent* event) {
  // The hand-over list is shown before the base handler, so it gains the focus while visible.
  if (m_handOver != 0) show();
  QListWidget::focusInEvent(event);
  OnSetFocus();
}

void CViewList::focusOutEvent(QFocusEvent* event) {
  QListWidget::focusOutEvent(event);
  OnKillFocus();
}

void CViewList::mouseReleaseEvent(QMouseEvent* event) {
  QListWidget::mouseReleaseEvent(event);
  // The base handler runs first, so the selection is updated before the click is handed on.
  if (event->button() == Qt::LeftButton) OnLButtonUp();
}

void CViewList::showEvent(QShowEvent* event) {
  QListWidget::showEvent(event);
  // Raising puts the shown hand-over list above its sibling widgets.
  if (m_handOver != 0) raise();
}

}  // namespace zeph
