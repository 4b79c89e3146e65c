/*
 * Three input controls built on Qt widgets. The edit, single- or multi-line, turns key events into
 * virtual keys and characters. When its key options ask for it, it sends Enter, Esc, Tab and
 * navigation keys to the owner through controlKey, and it reports user changes through
 * editChanged, while text set by SetWindowText stays silent. Its F2 to F7 commands copy the text
 * into a UTF-16 buffer, change characters there and write the text back. The combo box can switch
 * to a mode where Down opens the list, and the list box reorders, auto-scrolls and removes items
 * while dragging.
 */
#include "controls/edits.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>
#include <limits>
#include <new>

#include "controls/dialogplus.h"
#include "controls/input.h"
#include "controls/resources.h"
#include "controls/viewcontrols.h"
#include "platform/qt/qtfont.h"
#include "support/fontspec.h"
#include "support/screen.h"
#include "support/textutil.h"
#include "support/uiutil.h"

namespace zeph {
namespace {

bool CtrlDown() { return (g_keyState & kKeyStateCtrl) != 0; }

bool IsNavigationKey(int key) {
  switch (key) {
    case kVkPrior:
    case kVkNext:
    case kVkEnd:
    case kVkHome:
    case kVkUp:
    case kVkDown:
      return true;
    default:
      return false;
  }
}

constexpr int kVkF2 = kVkF1 + 1;
constexpr int kVkF4 = kVkF1 + 3;
constexpr int kVkF5 = kVkF1 + 4;
constexpr int kVkF6 = kVkF1 + 5;
// Id passed to SetTimer for the list box's drag scrolling.
constexpr int kScrollTimerId = 1;

}  // namespace

// ---- CZephoEdit ----

CZephoEdit::CZephoEdit(std::uint32_t keyOptions, QWidget* parent, bool multiLine)
    : QPlainTextEdit(parent), m_multiLine(multiLine) {
  SetKeyOptions(keyOptions);
  // Tab moves on like in any edit of a dialog, unless it is handed to the parent.
  setTabChangesFocus(true);
  // A one-line edit never wraps, shows no scroll bars and keeps a fixed height, which sizeHint
  // computes.
  if (!m_multiLine) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  // Every change to the document, typed or set, reaches OnTextChanged; the flag set by
  // SetWindowText tells the two apart.
  connect(this, &QPlainTextEdit::textChanged, this, &CZephoEdit::OnTextChanged);
}

std::uint32_t CZephoEdit::SetKeyOptions(std::uint32_t flags) {
  // Either Enter flag turns forwarding on; the modifiers flag also forwards Enter with Shift or
  // Ctrl held. Only the Tab bit is returned.
  m_forwardEnter = (flags & (kEditForwardEnter | kEditForwardEnterWithModifiers)) != 0 ? 1 : 0;
  m_enterWithModifiers = (flags & kEditForwardEnterWithModifiers) != 0 ? 1 : 0;
  m_forwardNavigation = (flags & kEditForwardNavigation) != 0 ? 1 : 0;
  m_forwardEscape = (flags & kEditForwardEscape) != 0 ? 1 : 0;
  m_forwardTab = (flags & kEditForwardTab) != 0 ? 1 : 0;
  return flags & kEditForwardTab;
}

QSize CZephoEdit::sizeHint() const {
  const QSize base = QPlainTextEdit::sizeHint();
  if (m_multiLine) return base;
  // One line plus frame and document margin on both sides: line spacing 16, frame 1 and margin 4
  // give 16 + 2 × 5 = 26.
  const int margins = 2 * (frameWidth() + static_cast<int>(document()->documentMargin()));
  return {base.width(), fontMetrics().lineSpacing() + margins};
}

QSize CZephoEdit::minimumSizeHint() const {
  if (m_multiLine) return QPlainTextEdit::minimumSizeHint();
  // The minimum height equals the hint, so a one-line edit cannot be squeezed below one line.
  return {QPlainTextEdit::minimumSizeHint().width(), sizeHint().height()};
}

void CZephoEdit::SetWindowText(const QString& text) {
  // setPlainText emits textChanged before returning, so the flag keeps text set here from counting
  // as a user change.
  m_settingText = true;
  setPlainText(text);
  m_settingText = false;
}

void CZephoEdit::GetSel(int& start, int& end) const {
  const QTextCursor cursor = textCursor();
  // selectionStart is never after selectionEnd, whichever direction the selection was made in.
  start = cursor.selectionStart();
  end = cursor.selectionEnd();
}

void CZephoEdit::SetSel(int start, int end) {
  const int length = static_cast<int>(toPlainText().size());
  QTextCursor cursor = textCursor();
  // Both ends are clamped to the text, and the caret lands on end: on a three-character text,
  // SetSel(-3, 99) selects all of it with the caret after the last character.
  cursor.setPosition(std::clamp(start, 0, length));
  cursor.setPosition(std::clamp(end, 0, length), QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

void CZephoEdit::ReportChange() {
  m_modified = 1;
  emit editChanged(ControlIdOf(this));
}

void CZephoEdit::OnTextChanged() {
  if (!m_settingText) ReportChange();
}

bool CZephoEdit::FillBuffer() {
  // The text is copied as UTF-16 units plus a terminating 0 into m_buffer, and its length is
  // stored in m_bufferLength.
  const QString text = toPlainText();
  const int length = static_cast<int>(text.size());
  try {
    // The buffer grows only when too small, to the larger of the length and 100, plus 51 units: a
    // 300-unit text gets 351, and any text under 100 gets 151. A failed allocation keeps the old
    // buffer and returns false.
    if (static_cast<int>(m_buffer.size()) < length + 1) {
      std::vector<char16_t> buffer(static_cast<std::size_t>(std::max(length, 100) + 51));
      m_buffer.swap(buffer);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::copy(text.utf16(), text.utf16() + length, m_buffer.begin());
  m_buffer[static_cast<std::size_t>(length)] = 0;
  m_bufferLength = length;
  return true;
}

void CZephoEdit::SetTextFromBuffer() {
  // Goes through SetWindowText, so no editChanged is sent; callers report the change themselves.
  SetWindowText(QString::fromUtf16(m_buffer.data(), m_bufferLength));
}

bool CZephoEdit::ChangeCharacterBeforeCaret(int key) {
  int (*change)(char16_t*) = nullptr;
  switch (key) {
    case kVkF2:
      change = &CycleAccent;
      break;
    case kVkF3:
      change = &ToggleAcute;
      break;
    case kVkF4:
      change = &ToggleGrave;
      break;
    case kVkF5:
      change = &ToggleDiaeresis;
      break;
    case kVkF6:
      change = &ToggleHatAccent;
      break;
    default:
      return false;
  }
  int s = 0;
  int e = 0;
  GetSel(s, e);
  // The command needs Ctrl held, no selection, and the caret after at least one character;
  // otherwise the key goes on to the other handling.
  if (!CtrlDown() || s != e || s <= 0) return false;
  if (!FillBuffer()) return false;
  // The unit before the caret is changed in place. A change function that returns 0 leaves the
  // text as it was, but the key still counts as handled.
  if (s > m_bufferLength || change(&m_buffer[static_cast<std::size_t>(s - 1)]) == 0) return true;
  SetTextFromBuffer();
  // Replacing the text moves the caret, so it is put back where it was.
  SetSel(s, s);
  ensureCursorVisible();
  SetModify(true);
  ReportChange();
  return true;
}

bool CZephoEdit::CycleCaseAtCaret() {
  // Fails only when the buffer cannot be made; F7 is then left to the edit.
  if (!FillBuffer()) return false;
  int s = 0;
  int e = 0;
  GetSel(s, e);
  // Without a selection, the one character after the caret: both units of one beyond the
  // basic plane, so that the caret never stands between them.
  int count = e - s;
  if (s == e && s < m_bufferLength) {
    const auto at = [this](int i) { return QChar(m_buffer[static_cast<std::size_t>(i)]); };
    count = s + 1 < m_bufferLength && at(s).isHighSurrogate() && at(s + 1).isLowSurrogate() ? 2 : 1;
  }
  // With the caret at the end, count is 0 and nothing changes. If the caret is at 1 and units 1
  // and 2 form a surrogate pair, both are cycled and the caret moves to 3.
  const int changed = count > 0 ? CycleCase(&m_buffer[static_cast<std::size_t>(s)], count) : 0;
  if (changed != 0) SetTextFromBuffer();
  // Without a selection the caret steps past what was changed, so repeated F7 walks through the
  // text; a selection is restored unchanged.
  if (s == e) {
    SetSel(std::min(s + count, m_bufferLength), std::min(s + count, m_bufferLength));
  } else {
    SetSel(s, e);
  }
  if (changed != 0) {
    SetModify(true);
    ReportChange();
  }
  return true;
}

bool CZephoEdit::OnKeyDown(int key) {
  // Ctrl+F2 to Ctrl+F6 are checked first. Navigation keys come next and either go to the owner or
  // stay with the edit. F7 is checked last.
  if (ChangeCharacterBeforeCaret(key)) return true;
  if (IsNavigationKey(key)) {
    if (m_forwardNavigation == 0) return false;
    emit controlKey(ControlIdOf(this), key);
    return true;
  }
  if (key == kVkF7) return CycleCaseAtCaret();
  return false;
}

bool CZephoEdit::OnChar(int character) {
  const int id = ControlIdOf(this);
  switch (character) {
    case kCharEnter:
      // Enter is forwarded when m_forwardEnter is set and either modifiers are allowed or neither
      // Shift nor Ctrl is down; otherwise it is left to HandleKeyPress.
      if (m_forwardEnter != 0 &&
          (m_enterWithModifiers != 0 || (g_keyState & (kKeyStateShift | kKeyStateCtrl)) == 0)) {
        emit controlKey(id, kCharEnter);
        return true;
      }
      return false;
    case kCharEscape:
      if (m_forwardEscape == 0) return false;
      emit controlKey(id, kCharEscape);
      return true;
    case kCharTab:
      if (m_forwardTab == 0) return false;
      emit controlKey(id, kCharTab);
      return true;
    default:
      return false;
  }
}

// Each focus-in clears m_modified, so only changes reported by ReportChange during this focus set
// it again.
void CZephoEdit::OnSetFocus() { m_modified = 0; }

bool CZephoEdit::event(QEvent* event) {
  // Tab would move Qt's focus before keyPressEvent saw it.
  if (event->type() == QEvent::KeyPress && m_forwardTab != 0) {
    // Handled as any key press, so OnChar forwards it. Without m_forwardTab, the base class moves
    // focus as setTabChangesFocus asks.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      HandleKeyPress(*key);
      return true;
    }
  }
  return QPlainTextEdit::event(event);
}

void CZephoEdit::HandleKeyPress(QKeyEvent& event) {
  TrackKeyModifiers(event);
  const KeyInput input = TranslateKey(event);
  // A paste is about to change the text.
  if (input.virtualKey == 'V' && CtrlDown()) emit editChanged(ControlIdOf(this));
  // A key is offered first as a virtual key, then as a character; system characters never reach
  // OnChar.
  if (input.virtualKey != 0 && OnKeyDown(input.virtualKey)) {
    event.accept();
    return;
  }
  if (input.character >= 0 && !input.system && OnChar(input.character)) {
    event.accept();
    return;
  }
  // Enter (the keypad's too, with or without Shift or Ctrl) and Esc belong to the dialog's
  // buttons, also in a multi-line edit: the texts it shows keep their lines as they are and
  // take no new line break. A Tab that is not handed to the parent never becomes text.
  const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
  const bool tab = event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab;
  if (enter || event.key() == Qt::Key_Escape || tab) {
    // ignore() leaves the event to the parent widget and inserts nothing.
    event.ignore();
    return;
  }
  // Everything else, including navigation keys that are not forwarded, is edited by the base
  // class.
  QPlainTextEdit::keyPressEvent(&event);
}

void CZephoEdit::keyPressEvent(QKeyEvent* event) { HandleKeyPress(*event); }

void CZephoEdit::keyReleaseEvent(QKeyEvent* event) {
  TrackKeyModifiers(*event);
  QPlainTextEdit::keyReleaseEvent(event);
}

void CZephoEdit::focusInEvent(QFocusEvent* event) {
  QPlainTextEdit::focusInEvent(event);
  OnSetFocus();
}

void CZephoEdit::insertFromMimeData(const QMimeData* source) {
  if (m_multiLine || source == nullptr || !source->hasText()) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  // A one-line edit takes the first line of what is pasted.
  QString text = source->text();
  // Cut at the first CR or LF: "abc\r\ndef" pastes "abc".
  const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
  if (end >= 0) text.truncate(end);
  insertPlainText(text);
}

// This class sets no limit: the full int range.
int CZephoEdit::Room() const { return std::numeric_limits<int>::max(); }

void CZephoEdit::inputMethodEvent(QInputMethodEvent* event) {
  const QString commit = event->commitString();
  QString kept;
  // Each code point is looked at alone; CR and LF count as Enter, so the edit's Enter rule applies
  // to them.
  for (const uint c : commit.toUcs4()) {
    int typed = static_cast<int>(c);
    if (c == u'\r' || c == u'\n') typed = kCharEnter;
    // Control characters 0 to 31 and 127 are dropped even when OnChar does not forward them.
    const bool control = typed < 32 || typed == 127;
    // Enter, Tab and Esc go where the edit sends them when typed, and never become text.
    if (OnChar(typed) || control) continue;
    kept += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
  }
  // Room() plus the replaced length is capped at the int maximum rather than overflowing; with
  // Room() at that maximum, any positive replacement length gives the cap.
  const int room = event->replacementLength() > std::numeric_limits<int>::max() - Room()
                       ? std::numeric_limits<int>::max()
                       : Room() + event->replacementLength();
  TruncateWholeChars(kept, room);
  // An unchanged commit goes to the base untouched. Otherwise a copy with the same preedit and
  // attributes carries the filtered text, and its acceptance is passed back to the original event.
  if (kept == commit) {
    QPlainTextEdit::inputMethodEvent(event);
    return;
  }
  QInputMethodEvent fitted(event->preeditString(), event->attributes());
  fitted.setCommitString(kept, event->replacementStart(), event->replacementLength());
  QPlainTextEdit::inputMethodEvent(&fitted);
  event->setAccepted(fitted.isAccepted());
}

// ---- CDropComboBox ----

CDropComboBox::CDropComboBox(QWidget* parent) : QComboBox(parent) {}

void CDropComboBox::focusInEvent(QFocusEvent* event) {
  // A pending extended mode takes effect at the next focus-in.
  if (m_extendedUiPending != 0) {
    m_extendedUi = true;
    m_extendedUiPending = 0;
  }
  QComboBox::focusInEvent(event);
}

void CDropComboBox::keyPressEvent(QKeyEvent* event) {
  // In extended mode, Down without Alt opens the list instead of choosing the next entry, and F4
  // is swallowed; Alt+Down still reaches the base class.
  if (m_extendedUi && (event->modifiers() & Qt::AltModifier) == 0) {
    if (event->key() == Qt::Key_Down) {
      // The list opens, instead of the next entry being chosen.
      if (!view()->isVisible()) showPopup();
      event->accept();
      return;
    }
    if (event->key() == Qt::Key_F4) {
      event->accept();
      return;
    }
  }
  QComboBox::keyPressEvent(event);
}

// ---- CListDragBox ----

const QCursor& GetRemoveModeCursor(int mode) {
  // Each cursor is loaded once, on first use, and then shared; mode 2 gets the delete cursor, any
  // other mode the remove cursor.
  static const QCursor removeCursor = LoadOwnCursor(QStringLiteral("dragremove"), 1, 1);
  static const QCursor deleteCursor = LoadOwnCursor(QStringLiteral("dragdelete"), 1, 1);
  return mode == 2 ? deleteCursor : removeCursor;
}

CListDragBox::CListDragBox(QWidget* parent) : QListWidget(parent) {
  // Uniform item sizes let ItemHeight take row 0 as the height of every row. Per-item scrolling
  // makes the scroll bar's value the index of the top row, which GetTopIndex and SetTopIndex rely
  // on.
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

CListDragBox::~CListDragBox() = default;

int CListDragBox::Id() const { return ControlIdOf(this); }

int CListDragBox::AddItem(const QString& text, qint64 data) {
  InsertItem(count(), text, data);
  return count() - 1;
}

void CListDragBox::InsertItem(int index, const QString& text, qint64 data) {
  auto* item = new QListWidgetItem(text);
  // The caller's value is kept in Qt::UserRole and comes back through GetItemData and as the
  // payload of dragItemRemoved.
  item->setData(Qt::UserRole, data);
  insertItem(index, item);
}

qint64 CListDragBox::GetItemData(int index) const {
  const QListWidgetItem* it = item(index);
  // An index with no item yields 0.
  return it != nullptr ? it->data(Qt::UserRole).toLongLong() : 0;
}

int CListDragBox::GetTopIndex() const { return verticalScrollBar()->value(); }

void CListDragBox::SetTopIndex(int index) { verticalScrollBar()->setValue(index); }

int CListDragBox::ItemHeight() {
  // Measured when unset and then kept. An empty list falls back to the font height, and the result
  // is at least 1, so dividing by it never divides by zero.
  if (m_itemHeight <= 0) {
    m_itemHeight = count() > 0 ? sizeHintForRow(0) : fontMetrics().height();
    m_itemHeight = std::max(1, m_itemHeight);
  }
  return m_itemHeight;
}

void CListDragBox::StopScrollTimer() {
  if (m_timerId != 0) KillTimer(m_timerId);
  m_timerId = 0;
  m_scrollDirection = 0;
}

void CListDragBox::RemoveItem(int index) {
  // The data is read before the item is deleted, for the signal below.
  const qint64 data = GetItemData(index);
  delete takeItem(index);
  // m_movableItem follows the removal: it becomes -1 if it was the removed item, and steps down by
  // one if it came after it.
  if (m_movableItem == index) {
    m_movableItem = -1;
  } else if (m_movableItem > index) {
    --m_movableItem;
  }
  emit dragItemRemoved(Id(), data);
  clearSelection();
  setCurrentRow(-1);
}

void CListDragBox::MoveItem(int from, int to) {
  // Updates are off between take and insert, so the list is never drawn with the item missing.
  setUpdatesEnabled(false);
  QListWidgetItem* moving = takeItem(from);
  insertItem(to, moving);
  setCurrentRow(to);
  if (m_movableItem == from) m_movableItem = to;
  setUpdatesEnabled(true);
}

void CListDragBox::keyPressEvent(QKeyEvent* event) {
  TrackKeyModifiers(*event);
  const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
  const bool modifier = (g_keyState & (kKeyStateShift | kKeyStateCtrl)) != 0;
  const int selected = currentRow();
  // With dragging enabled, Shift or Ctrl with Up or Down moves the selected item one place;
  // selected >= 0 means currentItem() is not null.
  if (m_dragging != 0 && arrow && modifier && selected >= 0 && currentItem()->isSelected()) {
    if (event->key() == Qt::Key_Up && selected > 0) MoveItem(selected, selected - 1);
    if (event->key() == Qt::Key_Down && selected + 1 < count()) MoveItem(selected, selected + 1);
    event->accept();  // used even when the item cannot move
    return;
  }
  QListWidget::keyPressEvent(event);
}

void CListDragBox::keyReleaseEvent(QKeyEvent* event) {
  TrackKeyModifiers(*event);
  const int key = VirtualKeyOf(event->key(), event->modifiers());
  const int selected = currentRow();
  // Acting on release and skipping auto-repeat means holding Delete or Space removes at most one
  // item.
  if ((key == kVkDelete || key == kVkSpace) && m_removeMode != 0 && selected >= 0 &&
      currentItem()->isSelected() && !event->isAutoRepeat()) {
    RemoveItem(selected);
    event->accept();
    return;
  }
  QListWidget::keyReleaseEvent(event);
}

QRect CListDragBox::DragTextRect() const {
  // One pixel wider on each side than the box paintEvent draws, so repainting it clears the old
  // drag text.
  return {m_textX - 1, m_textY, m_textWidth + 2, m_textHeight};
}

void CListDragBox::mousePressEvent(QMouseEvent* event) {
  // A drag starts only with the left button, dragging enabled and no drag under way.
  if (event->button() == Qt::LeftButton && m_dragging != 0 && m_dragItem < 0) {
    const int h = ItemHeight();
    m_visibleCount = (viewport()->height() - 1) / h;
    const QPoint p = event->position().toPoint();
    // The row under the press comes from the top index and item height: height 16, top 5 and y 40
    // give index 7, drawn at y 32, so the grab offset is -8. With m_movableItem set, only that
    // item can be dragged.
    const int index = GetTopIndex() + p.y() / h;
    if (p.y() >= 0 && index < count() && (m_movableItem == -1 || m_movableItem == index)) {
      m_dragItem = index;
      m_dragText = item(index)->text();
      m_textX = 2;
      m_textY = (index - GetTopIndex()) * h;
      m_offsetX = m_textX - p.x();
      m_offsetY = m_textY - p.y();
      // Measured with the dialog font that paintEvent draws with.
      m_textWidth = QFontMetrics(QtFontOf(GetDialogFont(), this)).horizontalAdvance(m_dragText);
      m_textHeight = h;
    }
    m_scrollDirection = 0;
  }
  // The base class still sees the press and selects the row.
  QListWidget::mousePressEvent(event);
}

void CListDragBox::mouseMoveEvent(QMouseEvent* event) {
  if (m_dragItem < 0) {
    QListWidget::mouseMoveEvent(event);
    return;
  }
  // An m_textX of 0x7FFF marks that no drag text is shown; otherwise its old place is repainted
  // before it moves.
  if (m_textX != 0x7FFF) viewport()->update(DragTextRect());
  const QPoint p = event->position().toPoint();
  const QRect client = viewport()->rect();
  const int h = ItemHeight();
  // Above and below mean within one item height of the viewport and horizontally inside it; only
  // there does the list scroll.
  const bool across = p.x() >= client.left() && p.x() <= client.right();
  const bool above = across && p.y() < client.top() && p.y() >= client.top() - h;
  const bool below = across && p.y() > client.bottom() && p.y() <= client.bottom() + h;
  if (client.contains(p)) {
    StopScrollTimer();
    // The text follows the mouse and keeps the offset from where it was grabbed.
    m_textX = p.x() + m_offsetX;
    m_textY = p.y() + m_offsetY;
    viewport()->update(DragTextRect());
    viewport()->setCursor(Qt::ArrowCursor);
  } else if (above || below) {
    m_textX = 0x7FFF;
    viewport()->setCursor(Qt::SizeVerCursor);
    m_scrollDirection = above ? 1 : 2;
    if (m_timerId == 0) {
      // A new timer starts only when none is running, so moving within the band keeps the current
      // tick count.
      m_timerId = SetTimer(kScrollTimerId, 100);
      m_tickCount = 0;
    }
  } else {
    StopScrollTimer();
    m_textX = 0x7FFF;
    // What a release here would do.
    if (m_removeMode == 1 || m_removeMode == 2) {
      viewport()->setCursor(GetRemoveModeCursor(m_removeMode));
    } else {
      viewport()->setCursor(Qt::ForbiddenCursor);
    }
  }
  event->accept();
}

void CListDragBox::OnTimer(int) {
  ++m_tickCount;
  // Slowly for the first two seconds, then at every tick.
  if (m_tickCount <= 20 && (m_tickCount % 2) != 0) return;
  const int top = GetTopIndex();
  switch (m_scrollDirection) {
    case 1:
      if (top > 0) SetTopIndex(top - 1);
      break;
    case 2: {
      const int perPage = std::max(1, viewport()->height() / ItemHeight());
      // Scrolling down stops once the last page is shown: 30 items with 10 per page stop at top
      // 20.
      if (top < count() - perPage) SetTopIndex(top + 1);
      break;
    }
    default:
      // No direction means the drag has left the band, so the timer stops.
      StopScrollTimer();
      break;
  }
}

void CListDragBox::mouseReleaseEvent(QMouseEvent* event) {
  if (m_dragItem < 0 || event->button() != Qt::LeftButton) {
    QListWidget::mouseReleaseEvent(event);
    return;
  }
  StopScrollTimer();
  const int dragged = m_dragItem;
  // The drag ends before any removal or move, so the signals and updates that follow see no drag
  // under way.
  m_dragItem = -1;
  if (m_textX == 0x7FFF) {
    // Released outside the list.
    if (m_removeMode != 0 && dragged < count()) RemoveItem(dragged);
  } else {
    const int h = ItemHeight();
    // The slot comes from the top of the text. With height 16 and textY 37, (37 - 3 + 16) / 16 =
    // 3, limited to the visible rows; with top 5 the slot is 8. Item 2 then moves to 7, item 10
    // moves to 8, and items 7 and 8 stay where they are.
    int t = std::clamp((m_textY - 3 + h) / h, 0, std::max(0, m_visibleCount));
    t = std::min(GetTopIndex() + t, count());
    if (t < dragged) {
      MoveItem(dragged, t);
    } else if (dragged < t - 1) {
      MoveItem(dragged, t - 1);  // inserted before t, the old entry taken out
    }
  }
  // Every drag end clears the drag text and the cursor and repaints the whole viewport.
  m_textX = 0x7FFF;
  viewport()->unsetCursor();
  viewport()->update();
  QListWidget::mouseReleaseEvent(event);
}

void CListDragBox::paintEvent(QPaintEvent* event) {
  QListWidget::paintEvent(event);
  // Drawn over the base painting, only while a drag is under way and the text is inside the list.
  if (m_dragItem < 0 || m_textX == 0x7FFF) return;
  QPainter painter(viewport());
  painter.setClipRect(viewport()->rect());
  const QRect box(m_textX, m_textY, m_textWidth, m_textHeight);
  painter.fillRect(box, ToQColor(UiColour(14)));
  painter.setPen(ToQColor(UiColour(kUiBlack)));
  painter.setFont(QtFontOf(GetDialogFont(), this));
  painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, m_dragText);
}

}  // namespace zeph
