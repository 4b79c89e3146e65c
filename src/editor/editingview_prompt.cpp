// The prompt area of the editing view: its buttons, the prompt text and the Break question.
#include <QApplication>
#include <QPushButton>

#include "controls/controls.h"
#include "controls/viewcontrols.h"
#include "editor/editdrawing.h"
#include "editor/editingview.h"
#include "editor/editorstate.h"
#include "editor/viewparts.h"
#include "platform/qt/imagecontext.h"
#include "support/fontspec.h"
#include "support/help.h"
#include "support/log.h"
#include "support/screen.h"
#include "support/strings.h"

using zeph::CDrawContext;
using zeph::CViewButton;
using zeph::DcRect;

namespace {

inline constexpr int kBreakButtonWidth = 70;
inline constexpr int kBreakButtonStep = 80;
inline constexpr int kOrderButtonWidth = 140;
inline constexpr int kHelpTopicBreak = 108;

}  // namespace

CViewButton* CEditingView::MakePromptButton(std::unique_ptr<CViewButton>& button, int id,
                                            const DcRect& rect, int disabled) {
  button = std::make_unique<CViewButton>();
  button->Create(rect, this, id);
  button->SetFont(&GetDialogFont(), false);
  // A nonzero disabled value creates the button greyed out.
  button->setEnabled(disabled == 0);
  // The click is routed through the numeric id rather than the button pointer, so OnPromptCommand
  // finds its handler by the same id as GetPromptButton.
  ConnectPromptButton(button.get());
  // The caller's unique_ptr owns the button. The group only holds the pointer, so
  // RemovePromptButtons clears the group before resetting the owners.
  m_controlGroup->AddControl(button.get(), 1);
  return button.get();
}

void CEditingView::ConnectPromptButton(CViewButton* button) {
  const int id = button->GetId();
  connect(button, &QPushButton::clicked, this, [this, id] { OnPromptCommand(id); });
}

// Maps a button id to its handler. Ids that match no prompt button are ignored.
void CEditingView::OnPromptCommand(int id) {
  switch (id) {
    case kIdPromptOK:
      OnPromptOK();
      break;
    case kIdPromptYes:
      OnPromptYes();
      break;
    case kIdPromptNo:
      OnPromptNo();
      break;
    case kIdPromptCancel:
      OnPromptCancel();
      break;
    case kIdPromptRestart:
      OnPromptRestart();
      break;
    case kIdPromptHelp:
      OnPromptHelp();
      break;
    case kIdPromptBringToFront:
      OnPromptBringToFront();
      break;
    case kIdPromptSendToBack:
      OnPromptSendToBack();
      break;
    default:
      break;
  }
}

void CEditingView::RemovePromptButtons() {
  // With no prompt buttons up there is nothing to remove, and the focus is left alone.
  if (m_buttonsShown == 0) return;
  // A button going with the keyboard focus (OK just pressed) hands it to the view: otherwise
  // no window would hear Esc or the tool letters until the next click.
  QWidget* focused = QApplication::focusWidget();
  // The focused widget is checked before the buttons are destroyed, because afterwards it can no
  // longer be identified as one of this view's buttons.
  const bool hadFocus = focused != nullptr && focused != this && isAncestorOf(focused) &&
                        qobject_cast<CViewButton*>(focused) != nullptr;
  // The group is emptied first so it keeps no pointer to the buttons that the resets below
  // destroy.
  m_controlGroup->Clear();
  m_okButton.reset();
  m_restartButton.reset();
  m_yesButton.reset();
  m_noButton.reset();
  m_cancelButton.reset();
  m_helpButton.reset();
  m_frontButton.reset();
  m_backButton.reset();
  m_buttonsShown = 0;
  if (hadFocus) setFocus(Qt::OtherFocusReason);
}

// Returns the current button for an id. Unknown ids and buttons not currently shown give null.
CViewButton* CEditingView::GetPromptButton(int id) const {
  switch (id) {
    case kIdPromptOK:
      return m_okButton.get();
    case kIdPromptRestart:
      return m_restartButton.get();
    case kIdPromptYes:
      return m_yesButton.get();
    case kIdPromptNo:
      return m_noButton.get();
    case kIdPromptCancel:
      return m_cancelButton.get();
    case kIdPromptHelp:
      return m_helpButton.get();
    case kIdPromptBringToFront:
      return m_frontButton.get();
    case kIdPromptSendToBack:
      return m_backButton.get();
    default:
      return nullptr;
  }
}

void CEditingView::ShowSingleButton(std::unique_ptr<CViewButton>& button, int id, int captionId) {
  RemovePromptButtons();
  // The button is sized to its caption. For example, a caption 40 wide with m_buttonMargin 4 gives
  // a width of 40 + 10 + 8 = 58.
  const QString caption = LoadProgramString(captionId);
  int textWidth = 0;
  {
    // The image context lives only inside this block, just long enough to measure the caption in
    // the dialog font.
    zeph::CImageContext dc(m_screen);
    dc.SelectFont(GetDialogFont());
    textWidth = GetTextWidth(dc, caption, 0, 0);
  }
  int left = m_fieldsEnd + m_fieldGap;
  // Half of any spare width is added, so the button moves right when the values bar has room left
  // over.
  if (m_spareWidth > 0) left += m_spareWidth / 2;
  const int right = left + textWidth + 10 + 2 * m_buttonMargin;
  // This centres the button vertically in the values bar. A bar 30 high and a button 22 high put
  // its top 4 below the drawing area.
  const int top = m_drawingAreaHeight + (m_valuesBarHeight - kPromptButtonHeight) / 2;
  // Only OK can start disabled, and only when m_okWanted is 0. Restart is always enabled.
  const int disabled = id == kIdPromptOK && m_okWanted == 0 ? 1 : 0;
  MakePromptButton(button, id, {left, top, right, top + kPromptButtonHeight}, disabled);
  button->SetCaption(captionId);
  // This records the state OK was created with, so EnableOKButton can skip requests that change
  // nothing.
  if (id == kIdPromptOK) m_okEnabled = m_okWanted;
  m_buttonsShown = 1;
}

void CEditingView::ShowOKButton(int captionId) {
  ShowSingleButton(m_okButton, kIdPromptOK, captionId);
}

void CEditingView::ShowRestartButton(int captionId) {
  ShowSingleButton(m_restartButton, kIdPromptRestart, captionId);
}

void CEditingView::ShowBreakButtons() {
  RemovePromptButtons();
  const int top = m_drawingAreaHeight + (m_valuesBarHeight - kPromptButtonHeight) / 2;
  const int bottom = top + kPromptButtonHeight;
  const auto place = [&](int fromRight) {
    // Buttons are laid out leftwards from 20 short of the right edge, one every 80. With
    // m_lastWidth 800, Help spans 710–780, Cancel 630–700, Yes 550–620 and No 470–540, leaving 10
    // between neighbours.
    const int right = m_lastWidth - 20 - fromRight * kBreakButtonStep;
    return DcRect{right - kBreakButtonWidth, top, right, bottom};
  };
  // Made in the group's order: No, Yes, Cancel, Help (Help at the right edge).
  MakePromptButton(m_noButton, kIdPromptNo, place(3), 0);
  MakePromptButton(m_yesButton, kIdPromptYes, place(2), 0);
  MakePromptButton(m_cancelButton, kIdPromptCancel, place(1), 0);
  // Cancel is the button that answers Esc.
  m_cancelButton->SetEscapeButton();
  MakePromptButton(m_helpButton, kIdPromptHelp, place(0), 0);
  m_buttonsShown = 1;
  m_controlGroup->SetFocusFrom(0);
}

namespace {

DcRect OrderButtonRect(int width, int fieldsEnd, int top, int index) {
  // The gap after the fields depends on the room beyond a 300 reserve. With width 900 and
  // fieldsEnd 400, room is 200 and the gap is min(100, 100) = 100. Button 0 then spans 500–640 and
  // button 1 spans 660–800. A room of 20 or less gives a fixed gap of 10.
  const int room = width - fieldsEnd - 300;
  const int gap = room <= 20 ? 10 : std::min(room / 2, 100);
  const int left = fieldsEnd + gap + index * (kOrderButtonWidth + 20);
  return {left, top, left + kOrderButtonWidth, top + kPromptButtonHeight};
}

}  // namespace

void CEditingView::ShowOrderButtons(int frontDisabled, int backDisabled) {
  RemovePromptButtons();
  const int top = m_drawingAreaHeight + (m_valuesBarHeight - kPromptButtonHeight) / 2;
  MakePromptButton(m_frontButton, kIdPromptBringToFront,
                   OrderButtonRect(m_lastWidth, m_fieldsEnd, top, 0), frontDisabled);
  MakePromptButton(m_backButton, kIdPromptSendToBack,
                   OrderButtonRect(m_lastWidth, m_fieldsEnd, top, 1), backDisabled);
  m_buttonsShown = 1;
}

// Moves the existing order buttons into place without recreating them, so their size and enabled
// state stay as they were. A button that is absent is skipped.
void CEditingView::PlaceOrderButtons() {
  const int top = m_drawingAreaHeight + (m_valuesBarHeight - kPromptButtonHeight) / 2;
  if (m_frontButton != nullptr) {
    const DcRect rect = OrderButtonRect(m_lastWidth, m_fieldsEnd, top, 0);
    m_frontButton->move(rect.left, rect.top);
  }
  if (m_backButton != nullptr) {
    const DcRect rect = OrderButtonRect(m_lastWidth, m_fieldsEnd, top, 1);
    m_backButton->move(rect.left, rect.top);
  }
}

void CEditingView::RecreatePromptButtons() {
  RemovePromptButtons();
  // Break takes priority, then an OK caption, then a restart caption. When none applies, no
  // buttons are left after the removal above.
  if (m_drawing != nullptr && m_drawing->IsBreakOffered()) {
    ShowBreakButtons();
  } else if (m_okCaption != 0) {
    ShowOKButton(m_okCaption);
  } else if (m_restartCaption != 0) {
    ShowRestartButton(m_restartCaption);
  }
}

void CEditingView::EnableOKButton(int enable) {
  // The wanted state is stored even when no button is shown, so the next ShowSingleButton creates
  // OK with it.
  m_okWanted = enable;
  if (m_buttonsShown == 0 || m_okEnabled == enable) return;
  // Buttons are shown but OK is not among them, for example during Break or ordering. The glitch
  // is logged with 1 for enable or 2 for disable, and m_okEnabled is left unchanged.
  if (m_okButton == nullptr) {
    ReportGlitch(2805, enable != 0 ? 1 : 2);
    return;
  }
  m_okButton->setEnabled(enable != 0);
  m_okEnabled = enable;
}

void CEditingView::SetAction(int captionId, int enabled) {
  // Only the caption and state are stored; nothing is shown here. RecreatePromptButtons reads them
  // later. Clearing the restart caption keeps the OK and restart captions exclusive.
  m_okCaption = captionId;
  m_okWanted = enabled;
  m_restartCaption = 0;
}

void CEditingView::SetRestartCaption(int captionId) {
  m_restartCaption = captionId;
  m_okCaption = 0;
}

void CEditingView::SetPromptText(int stringId) {
  // An unchanged id causes no redraw of the values bar.
  if (stringId == m_promptTextId) return;
  m_promptTextId = stringId;
  RedrawValuesBar(1);
}

void CEditingView::DrawPromptText(CDrawContext& dc) {
  const QString text = LoadProgramString(m_promptTextId);
  // The text is split at its first line feed into at most two lines. The box takes the width of
  // the wider line.
  const int lineFeed = text.indexOf(QLatin1Char('\n'));
  const QString first = lineFeed < 0 ? text : text.left(lineFeed);
  const QString second = lineFeed < 0 ? QString() : text.mid(lineFeed + 1);
  const zeph::DcFont old = dc.SelectFont(m_promptFont);
  const int wider = std::max(GetTextWidth(dc, first, 0, 0),
                             second.isEmpty() ? 0 : GetTextWidth(dc, second, 0, 0));
  const int boxWidth = wider + 2 * m_buttonMargin + 10;
  const int right = m_lastWidth - m_fieldMargin;
  const int left = right - boxWidth;
  const int p = ::GetLineHeight(dc);
  // m is the vertical padding, at least 1. With a bar 40 high and a line height of 12, m = 40/2 −
  // 12 − 4 = 4, the box is 2·4 + 2·12 = 32 high, and its top is (40 − 32)/2 + 1 = 5 below the
  // drawing area.
  const int m = std::max(m_valuesBarHeight / 2 - p - 4, 1);
  const int boxHeight = 2 * m + 2 * p;
  const int top = m_drawingAreaHeight + (m_valuesBarHeight - boxHeight) / 2 + 1;
  DrawFramedBoxUi(dc, left, top, right, top + boxHeight, 0, 22);
  // The stored box reaches one pixel past the drawn frame on the right and bottom.
  m_promptTextBox = {left, top, right + 1, top + boxHeight + 1};
  SetTextColourUi(dc, 0);
  SetOpaqueBkColourUi(dc, 22);
  if (lineFeed < 0) {
    // A single line is lowered by half a line so it sits centred in a box sized for two.
    DrawTextInBox(dc, left + 2, top + m + p / 2, first, right - 2, kAlignCentre);
  } else {
    DrawTextInBox(dc, left + 2, top + m, first, right - 2, kAlignCentre);
    DrawTextInBox(dc, left + 2, top + m + p, second, right - 2, kAlignCentre);
  }
  // The caller's font is restored once drawing is done.
  dc.SelectFont(old);
  m_promptDrawn = 1;
}

void CEditingView::DrawBreakQuestion(CDrawContext& dc) {
  const QString question = QStringLiteral("Erase this line section?");
  const zeph::DcFont old = dc.GetFont();
  // The small font is used only once it has been made; otherwise the current font is kept.
  if (g_smallFontMade != 0) dc.SelectFont(g_smallFont);
  const int c = m_drawingAreaHeight + (m_valuesBarHeight - m_lineHeight) / 2;
  // The box starts at x 10, reaches 50 past the text width and extends 10 above and below the
  // line. The text is drawn at x 30.
  DrawFramedBoxUi(dc, 10, c - 10, GetTextWidth(dc, question, 0, 0) + 50, c + m_lineHeight + 10,
                  0, 27);
  SetTextColourUi(dc, 9);
  SetOpaqueBkColourUi(dc, 27);
  DrawTextAt(dc, 30, c, question, kAlignLeft, -1);
  dc.SelectFont(old);
}

// ---- The buttons' commands ----

void CEditingView::OnPromptOK() { GetPromptHandlers().OnPromptOK(*m_drawing); }
// Each command passes the view's drawing to the installed prompt handlers.
void CEditingView::OnPromptYes() { GetPromptHandlers().OnPromptYes(*m_drawing); }
void CEditingView::OnPromptNo() { GetPromptHandlers().OnPromptNo(*m_drawing); }
void CEditingView::OnPromptCancel() { GetPromptHandlers().OnPromptCancel(*m_drawing); }
void CEditingView::OnPromptRestart() { GetPromptHandlers().OnPromptRestart(*m_drawing); }
void CEditingView::OnPromptBringToFront() {
  GetPromptHandlers().OnPromptBringToFront(*m_drawing);
}
void CEditingView::OnPromptSendToBack() { GetPromptHandlers().OnPromptSendToBack(*m_drawing); }

void CEditingView::OnPromptHelp() {
  LogScope trace(2808);
  // Help opens the Break topic only when the Break tool is current. With any other tool, the trace
  // records that tool instead.
  if (g_currentTool == kToolBreak) {
    ShowHelpTopic(kHelpTopicBreak, 0);
  } else {
    trace.Step(1, g_currentTool);
  }
  trace.Exit();
}
