/*
 * Implements the program's control base, its caption labels and control groups. A CControl may own
 * a CLabel, a separate child of the control's parent placed beside or above it, whose caption's
 * '&' letter is the control's mnemonic; the label also carries the focus mark when it exists.
 * CControlGroup holds up to kMaxControls controls in tab order: a control forwards Tab, Enter and
 * other characters to its group through HandleGroupKey, and the group moves focus or answers
 * mnemonics. DrawFocusRect draws an XOR dotted frame that a second call erases, which is why focus
 * changes redraw it only when the state flips.
 */
#include "controls/controls.h"

#include <QWidget>

#include "platform/qt/imagecontext.h"
#include "support/log.h"
#include "support/screen.h"
#include "support/strings.h"
#include "support/textutil.h"
#include "support/uiutil.h"

namespace zeph {

// ---- CControl ----

CControl::CControl(std::int32_t kind) : m_kind(kind) {}

CControl::~CControl() { DestroyLabel(); }

CLabel* CControl::GetLabel() const { return m_label.data(); }

void CControl::SetMnemonicFromCaption(const QString& text) {
  const qsizetype at = text.indexOf(u'&');
  // The character after the first '&' becomes the mnemonic in upper case, e.g. "&Save" gives 'S';
  // no '&', or one at the very end, gives 0.
  m_mnemonic = (at < 0 || at + 1 >= text.size()) ? 0 : ToUpperChar(text.at(at + 1).unicode());
}

bool CControl::MatchesMnemonic(int character) const {
  // Only ASCII characters match. Escape matches a control that answers Escape whatever its
  // caption; other characters are compared in upper case, so 's' and 'S' both match "&Save".
  if (character < 0 || character >= 128) return false;
  if (character == kCharEscape && m_answersEscape != 0) return true;
  const char16_t upper = ToUpperChar(static_cast<char16_t>(character));
  return m_mnemonic != 0 && upper == m_mnemonic;
}

void CControl::SetFont(const DcFont* font, bool redraw) {
  // The font is copied rather than kept by pointer, and the cached caption width is dropped so
  // GetCaptionWidth measures again with the new font.
  m_font.reset();
  if (font != nullptr) m_font = *font;
  if (m_label) m_label->SetFont(font, redraw);
  m_captionWidth = 0;
}

void CControl::SetLabel(int captionId) {
  if (m_kind == kPushButton || m_kind == 1) {
    ReportGlitch(20002, 1);
    return;
  }
  // Nothing happens before the control has a window. A caption id loads its string, takes its
  // mnemonic and replaces any label with a new one made on the window's parent; if Create fails
  // the new label is deleted and the control is left with none. An id of 0 or an empty string
  // removes the label and the mnemonic.
  if (m_window == nullptr) return;
  const QString caption = captionId != 0 ? LoadProgramString(captionId) : QString();
  if (!caption.isEmpty()) {
    SetMnemonicFromCaption(caption);
    m_captionId = captionId;
    DestroyLabel();
    auto* label = new CLabel;
    if (label->Create(caption, m_window->parentWidget())) {
      m_label = label;
      label->SetOwner(this);
      if (m_font) label->SetFont(&*m_font, false);
    } else {
      delete label;
    }
  } else {
    m_mnemonic = 0;
    m_captionId = 0;
    DestroyLabel();
  }
  m_captionWidth = 0;
}

int CControl::GetCaptionWidth() {
  if (m_window == nullptr || m_captionId == 0 || !m_label) {
    m_captionWidth = 0;
    return 0;
  }
  const QString caption = LoadProgramString(m_captionId);
  if (caption.isEmpty()) {
    m_captionWidth = 0;
    return 0;
  }
  // The width is measured once on a 1-by-1 scratch image with the control's font and kept until
  // the caption or font changes; the line height measured alongside is kept for PlaceLabel, and 6
  // pixels are added to the text width.
  if (m_captionWidth == 0) {
    QImage scratch(1, 1, QImage::Format_RGB32);
    CImageContext dc(scratch);
    if (m_font) dc.SelectFont(*m_font);
    m_captionHeight = GetLineHeight(dc);
    m_captionWidth = GetCaptionTextWidth(dc, caption) + 6;
  }
  return m_captionWidth;
}

void CControl::PlaceLabel() {
  if (m_kind == kPushButton || m_kind == 1) {
    ReportGlitch(20004, 1);
    return;
  }
  const int width = GetCaptionWidth();
  if (width == 0 || m_window == nullptr || !m_label) return;
  const QRect r = m_window->geometry();  // in the parent's client coordinates
  const int left = r.left();
  const int top = r.top();
  const int bottom = r.top() + r.height();
  const int height = m_captionHeight;
  int labelLeft = 0;
  int labelTop = 0;
  int labelRight = 0;
  // Above: flush with the control's left edge, the label's bottom 4 pixels above the control.
  // Otherwise it ends 5 pixels left of the control and is width+4 wide, e.g. a control at x 100
  // with width 50 gives 41 to 95, lined up with the control's top, its bottom, or centred.
  if (m_captionPosition == kCaptionAbove) {
    labelLeft = left;
    labelRight = left + width;
    labelTop = top - height - 4;
  } else {
    labelRight = left - 5;
    labelLeft = left - width - 9;
    if (m_captionPosition == kCaptionLeftTop) {
      labelTop = top;
    } else if (m_captionPosition == kCaptionLeftBottom) {
      labelTop = bottom - height;
    } else {
      labelTop = (top + bottom - height) / 2;
    }
  }
  m_label->setGeometry(labelLeft, labelTop, labelRight - labelLeft, height);
  m_label->Invalidate();
}

bool CControl::IsUsable() const {
  if (m_window == nullptr) {
    ReportGlitch(20001, 1);
    return false;
  }
  // A control counts as usable only while its window is both enabled and visible; having no window
  // counts as unusable.
  return m_window->isEnabled() && m_window->isVisible();
}

void CControl::SetFocusState(std::int32_t flag) {
  // The XOR mark is toggled only when the focus state really changes, so setting the same state
  // twice does not erase it.
  if ((flag != 0) != (m_hasFocus != 0)) DrawFocus(nullptr);
  m_hasFocus = flag;
}

void CControl::DrawFocus(CDrawContext* dc) {
  if (m_label) {
    CBufferedWnd::CClientDC labelDc(*m_label);
    m_label->DrawFocusMark(labelDc.get());
  } else {
    OnFocusMark(dc);
  }
}

int CControl::HandleGroupKey(int character) {
  // Returns nonzero when the group handled the key. Tab moves focus forward and Shift+Tab
  // backward, read from g_keyState; Enter moves forward except on a push button; any other
  // character is tried as a mnemonic of the group's controls.
  if (m_group == nullptr) return 0;
  if (character == kCharTab) {
    SendGroupKey(kGroupKeyTab);
    return m_group->MoveFocusFrom(this, (g_keyState & kKeyStateShift) == 0 ? 1 : 0);
  }
  if (character == kCharEnter) {
    SendGroupKey(kGroupKeyEnter);
    if (m_kind == kPushButton) return 0;  // the button's own Enter handling presses it
    return m_group->MoveFocusFrom(this, 1);
  }
  return m_group->HandleMnemonic(character);
}

void CControl::DestroyLabel() {
  m_hasFocus = 0;
  if (m_label) {
    CLabel* label = m_label.data();
    // The pointer is cleared and the owner link cut before deleting, so the label being deleted no
    // longer reaches back to this control.
    m_label = nullptr;
    label->SetOwner(nullptr);
    delete label;
  }
}

void CControl::OnFocusMark(CDrawContext*) {}
void CControl::OnMnemonic(int) {}

// ---- CLabel ----

CLabel::CLabel() {
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(false);
}

bool CLabel::Create(const QString& caption, QWidget* parent) {
  if (parent == nullptr) return false;
  setParent(parent);
  setObjectName(QStringLiteral("Label"));
  // The label starts with zero size; PlaceLabel later gives it its place.
  setGeometry(0, 0, 0, 0);
  m_caption = caption;
  show();
  return true;
}

void CLabel::SetFont(const DcFont* font, bool redraw) {
  m_font.reset();
  if (font != nullptr) m_font = *font;
  if (redraw) Invalidate();
}

void CLabel::SetColours(int textIndex, int backgroundIndex, bool transparent) {
  m_textColour = textIndex;
  m_backgroundColour = backgroundIndex;
  m_transparent = transparent ? 1 : 0;
  Invalidate();
}

// A transparent label shows what its parent has drawn beneath it.
void CLabel::OnEraseBkgnd(CDrawContext& dc) {
  const DcRect clip = dc.GetClipBox();
  if (m_transparent == 0) {
    dc.FillRect(clip, UiColour(m_backgroundColour));
    return;
  }
  // Label pixel (x, y) is copied from the parent's buffer at (x, y) plus the label's top-left,
  // e.g. a label at (40,10) takes its (0,0) from (40,10); points beyond the parent's buffer keep
  // their old colour. A parent without a buffer lends its palette background, and no parent gives
  // white.
  if (auto* parent = qobject_cast<CBufferedWnd*>(parentWidget())) {
    const QImage& under = parent->BackBuffer();
    QImage& own = BackBuffer();
    for (int y = clip.top; y < clip.bottom; ++y) {
      for (int x = clip.left; x < clip.right; ++x) {
        const QPoint at = geometry().topLeft() + QPoint(x, y);
        if (under.rect().contains(at)) own.setPixel(x, y, under.pixel(at));
      }
    }
    return;
  }
  const QColor colour = parentWidget() != nullptr
                            ? parentWidget()->palette().color(parentWidget()->backgroundRole())
                            : QColor(Qt::white);
  dc.FillRect(clip, MakeColour(colour.red(), colour.green(), colour.blue()));
}

void CLabel::OnPaint(CDrawContext& dc) {
  if (m_font) dc.SelectFont(*m_font);
  dc.SetTextColour(UiColour(m_textColour));
  if (m_transparent != 0) {
    dc.SetBkMode(BkMode::kTransparent);
  } else {
    dc.SetBkMode(BkMode::kOpaque);
    dc.SetBkColour(UiColour(m_backgroundColour));
  }
  const DcRect client = GetClientRect();
  const int left = client.left + 3;
  int mnemonicAt = -1;
  const QString text = StripMnemonic(m_caption, &mnemonicAt);
  const DcSize extent = dc.GetTextExtent(text);
  // The text is centred between 3 pixels in and the right edge: client width 100 and text 40 wide
  // give x = 3 + (97 - 40) / 2 = 31.
  const int x = left + (client.right - left - extent.cx) / 2;
  const int y = (client.bottom - extent.cy) / 2;
  dc.TextOutClipped(x, y, {left, client.top, client.right, client.bottom}, text);
  if (mnemonicAt >= 0) {
    // The underline spans the mnemonic character's own width, the difference of the text widths up
    // to and through it, one pixel below the ascent.
    const int from = x + dc.GetTextExtent(QStringView(text).left(mnemonicAt)).cx;
    const int to = x + dc.GetTextExtent(QStringView(text).left(mnemonicAt + 1)).cx;
    const int underline = y + dc.GetTextMetrics().ascent + 1;
    dc.FillRect({from, underline, to, underline + 1}, UiColour(m_textColour));
  }
  // Painting the label covers the mark, so it is drawn again with each paint while the owner has
  // focus.
  if (m_owner != nullptr && m_owner->HasFocus() != 0) DrawFocusMark(dc);
}

void CLabel::DrawFocusMark(CDrawContext& dc) { DrawFocusRect(dc, GetClientRect()); }

void DrawFocusRect(CDrawContext& dc, const DcRect& rect) {
  // Only pixels whose x+y is even are XORed with white, giving a dotted frame; a rectangle one
  // pixel high or wide gets its single row or column once.
  if (rect.IsEmpty()) return;
  const RasterOp previous = dc.SetRasterOp(RasterOp::kXor);
  const auto dot = [&dc](int x, int y) {
    if (((x + y) & 1) == 0) dc.SetPixel(x, y, 0x00FFFFFF);
  };
  // Every pixel of the frame once, so that drawing it again removes it exactly.
  for (int x = rect.left; x < rect.right; ++x) {
    dot(x, rect.top);
    if (rect.bottom - 1 > rect.top) dot(x, rect.bottom - 1);
  }
  for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
    dot(rect.left, y);
    if (rect.right - 1 > rect.left) dot(rect.right - 1, y);
  }
  dc.SetRasterOp(previous);
}

QString StripMnemonic(const QString& caption, int* mnemonicAt) {
  // Each '&' followed by a character is dropped and the character kept, so "&&" leaves one '&'.
  // mnemonicAt gets the output position of the first mnemonic character, or -1: "Save &As" gives
  // "Save As" and 5.
  QString out;
  int at = -1;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption.at(i) == u'&' && i + 1 < caption.size()) {
      ++i;
      if (caption.at(i) != u'&' && at < 0) at = static_cast<int>(out.size());
    } else if (caption.at(i) == u'&') {
      continue;  // a trailing '&' shows nothing
    }
    out.append(caption.at(i));
  }
  if (mnemonicAt != nullptr) *mnemonicAt = at;
  return out;
}

// ---- CControlGroup ----

void CControlGroup::AddControl(CControl* control, std::int32_t canTakeFocus) {
  // A null control, or one past kMaxControls, is dropped without notice. canTakeFocus 0 keeps a
  // control out of Tab order, yet it still answers its mnemonic.
  if (control == nullptr || m_count >= kMaxControls) return;
  m_controls[static_cast<std::size_t>(m_count)] = control;
  m_canTakeFocus[static_cast<std::size_t>(m_count)] = canTakeFocus;
  ++m_count;
  control->SetGroup(this);
}

CControl* CControlGroup::GetControl(int index) const {
  if (index < 0 || index >= m_count) return nullptr;
  return m_controls[static_cast<std::size_t>(index)];
}

int CControlGroup::HandleMnemonic(int character) {
  // The first matching control that is enabled and visible takes focus, then a push button sends
  // its command and any other control gets OnMnemonic(1). A match without a window ends the search
  // as handled without acting.
  for (int i = 0; i < m_count; ++i) {
    CControl* control = m_controls[static_cast<std::size_t>(i)];
    if (!control->MatchesMnemonic(character)) continue;
    QWidget* window = control->GetWindow();
    if (window == nullptr) return 1;
    // A hidden or disabled control's letter is not its to answer: pressing it would run a
    // command the view has switched off.
    if (!window->isEnabled() || !window->isVisible()) continue;
    window->setFocus(Qt::ShortcutFocusReason);
    if (control->GetKind() == CControl::kPushButton) {
      control->SendCommand();
    } else {
      control->OnMnemonic(1);
    }
    return 1;
  }
  return 0;
}

int CControlGroup::AnswersMnemonic(int character) const {
  // Same matching as HandleMnemonic without acting on it: 1 when some control would answer the
  // letter.
  for (int i = 0; i < m_count; ++i) {
    const CControl* control = m_controls[static_cast<std::size_t>(i)];
    if (!control->MatchesMnemonic(character)) continue;
    const QWidget* window = control->GetWindow();
    if (window == nullptr) return 1;
    if (window->isEnabled() && window->isVisible()) return 1;
  }
  return 0;
}

int CControlGroup::MoveFocus(int index, int forward) {
  // Steps forward or back from index, wrapping at the ends only when m_wrap is set, and gives 0 on
  // coming back to index. Skipped are controls out of Tab order, unusable ones, and checked-style
  // push buttons that are not checked; with four controls and wrap on, moving back from 0 tries 3,
  // 2, 1.
  if (index < 0 || index >= m_count) return 0;
  int i = index;
  for (;;) {
    i += forward != 0 ? 1 : -1;
    if (i >= m_count || i < 0) {
      if (m_wrap == 0) return 0;
      i = i < 0 ? m_count - 1 : 0;
    }
    if (i == index) return 0;
    CControl* control = m_controls[static_cast<std::size_t>(i)];
    if (m_canTakeFocus[static_cast<std::size_t>(i)] == 0) continue;
    if (!control->IsUsable()) continue;
    if (control->GetKind() == CControl::kPushButton && control->IsCheckedStyle() &&
        !control->IsChecked()) {
      continue;
    }
    if (control->GetWindow() == nullptr) {
      ReportGlitch(20007, 1);
      return 0;
    }
    control->GetWindow()->setFocus(forward != 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return 1;
  }
}

int CControlGroup::MoveFocusFrom(CControl* control, int forward) {
  for (int i = 0; i < m_count; ++i) {
    if (m_controls[static_cast<std::size_t>(i)] == control) return MoveFocus(i, forward);
  }
  return 0;
}

void CControlGroup::SetFocusFrom(int index) {
  // Unlike MoveFocus, this starts at index itself and always wraps, giving focus to the first
  // usable control; with none, focus stays where it was.
  if (index < 0 || index >= m_count) return;
  int i = index;
  do {
    CControl* control = m_controls[static_cast<std::size_t>(i)];
    if (control->GetWindow() == nullptr) {
      ReportGlitch(20008, 1);
    } else if (control->IsUsable()) {
      control->GetWindow()->setFocus(Qt::OtherFocusReason);
      return;
    }
    i = (i + 1) % m_count;
  } while (i != index);
}

}  // namespace zeph
