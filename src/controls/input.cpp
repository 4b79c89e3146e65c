/*
 * Translates Qt mouse and key events into the program's own mouse flags, virtual-key codes and
 * typed characters, and keeps the mouse capture in g_captureWindow. VirtualKeyOf maps a Qt key to
 * a code and tries the keypad codes first when Qt marks the key as coming from the keypad.
 * TranslateKey builds a KeyInput from that code, the auto-repeat state and, for presses only, a
 * character chosen by a fixed set of rules. The capture functions only read and write
 * g_captureWindow; SetCapture also turns on mouse tracking for the window it is given.
 */
#include "controls/input.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include "controls/controlsglobals.h"

namespace zeph {
namespace {

// Answers 0 for any key without a keypad code, so the caller falls back to the main mapping. For
// example, Key_7 gives kVkNumpad0 + 7 = 0x67.
int KeypadKey(int qtKey) {
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return kVkNumpad0 + (qtKey - Qt::Key_0);
  switch (qtKey) {
    case Qt::Key_Asterisk:
      return kVkMultiply;
    case Qt::Key_Plus:
      return kVkAdd;
    case Qt::Key_Minus:
      return kVkSubtract;
    case Qt::Key_Period:
    case Qt::Key_Comma:
      return kVkDecimal;
    case Qt::Key_Slash:
      return kVkDivide;
    default:
      return 0;
  }
}

}  // namespace

// Alt has no bit, so a mouse handler never sees whether Alt is held.
unsigned MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  unsigned flags = 0;
  if (buttons & Qt::LeftButton) flags |= kMkLButton;
  if (buttons & Qt::RightButton) flags |= kMkRButton;
  if (buttons & Qt::MiddleButton) flags |= kMkMButton;
  if (modifiers & Qt::ShiftModifier) flags |= kMkShift;
  if (modifiers & Qt::ControlModifier) flags |= kMkControl;
  return flags;
}

unsigned MouseFlagsOf(const QMouseEvent& event) {
  return MouseFlags(event.buttons(), event.modifiers());
}

// A keypad key without a keypad code, such as Enter, gets 0 from KeypadKey and is then mapped like
// the main key, giving kVkReturn.
int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::KeypadModifier) {
    const int keypad = KeypadKey(qtKey);
    if (keypad != 0) return keypad;
  }
  // Qt's codes for digits and letters equal their ASCII values, so they pass through unchanged.
  // Key_A is 0x41, the code for 'A'.
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;  // the same codes
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
  // Function keys keep their order, so Key_F5 gives kVkF1 + 4 = 0x74.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return kVkF1 + (qtKey - Qt::Key_F1);
  // Shifted symbols map to the key's unshifted code, so Shift+; (reported as Key_Colon) gives the
  // same code as ; alone.
  switch (qtKey) {
    case Qt::Key_Backspace:
      return kVkBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return kVkTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kVkReturn;
    case Qt::Key_Shift:
      return kVkShift;
    case Qt::Key_Control:
      return kVkControl;
    case Qt::Key_Alt:
      return kVkMenu;
    case Qt::Key_Pause:
      return kVkPause;
    case Qt::Key_CapsLock:
      return kVkCapital;
    case Qt::Key_Escape:
      return kVkEscape;
    case Qt::Key_Space:
      return kVkSpace;
    case Qt::Key_PageUp:
      return kVkPrior;
    case Qt::Key_PageDown:
      return kVkNext;
    case Qt::Key_End:
      return kVkEnd;
    case Qt::Key_Home:
      return kVkHome;
    case Qt::Key_Left:
      return kVkLeft;
    case Qt::Key_Up:
      return kVkUp;
    case Qt::Key_Right:
      return kVkRight;
    case Qt::Key_Down:
      return kVkDown;
    case Qt::Key_Insert:
      return kVkInsert;
    case Qt::Key_Delete:
      return kVkDelete;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
      return kVkOemSemicolon;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
      return kVkOemPlus;
    case Qt::Key_Comma:
    case Qt::Key_Less:
      return kVkOemComma;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
      return kVkOemMinus;
    case Qt::Key_Period:
    case Qt::Key_Greater:
      return kVkOemPeriod;
    case Qt::Key_Slash:
    case Qt::Key_Question:
      return kVkOemSlash;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
      return kVkOemBackquote;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
      return kVkOemOpenBracket;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
      return kVkOemBackslash;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
      return kVkOemCloseBracket;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
      return kVkOemQuote;
    default:
      return 0;
  }
}

KeyInput TranslateKey(const QKeyEvent& event) {
  KeyInput input;
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  input.virtualKey = VirtualKeyOf(event.key(), modifiers);
  input.autoRepeat = event.isAutoRepeat();
  // Every auto-repeated event, press or release, carries kKeyWasDown.
  if (input.autoRepeat) input.flags |= kKeyWasDown;
  // A release keeps character -1 and system false; only its key code and repeat flags are filled.
  if (event.type() != QEvent::KeyPress) return input;

  const bool alt = (modifiers & Qt::AltModifier) != 0;
  const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      input.character = kCharEnter;
      break;
    case Qt::Key_Backspace:
      input.character = kCharBackspace;
      break;
    case Qt::Key_Escape:
      input.character = kCharEscape;
      break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      input.character = kCharTab;
      break;
    case Qt::Key_Delete:  // Qt's text is 127, which the program reads as a line break
      return input;
    default:
      // Ctrl+letter becomes a control code. For example, Ctrl+C gives 'C' - 'A' + 1 = 3.
      if (ctrl && !alt && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) {
        input.character = event.key() - Qt::Key_A + 1;
      } else {
        // The whole first character: one beyond the basic plane is two units of the text.
        const QList<uint> text = event.text().toUcs4();
        // Control characters below 32 and 127 are refused, so keys whose text is only a control
        // character give no character unless the Alt rules below apply.
        if (!text.isEmpty() && text.front() >= 32 && text.front() != 127) {
          input.character = static_cast<int>(text.front());
        } else if (alt && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) {
          // Alt+letter often comes without text: the letter as typed without Shift.
          input.character = (modifiers & Qt::ShiftModifier) ? event.key() : event.key() + 32;
        } else if (alt && event.key() >= Qt::Key_0 && event.key() <= Qt::Key_9) {
          input.character = event.key();
        }
      }
      break;
  }
  // A character typed with both Ctrl and Alt stays an ordinary character, and a key that gives no
  // character is never a system character.
  input.system = alt && !ctrl && input.character >= 0;
  return input;
}

QWidget* GetCapture() { return g_captureWindow.data(); }

// The previous holder is returned so the caller can hand the capture back later. Tracking is
// switched on so that moves without a button held reach the window; ReleaseCapture does not switch
// it off again.
QWidget* SetCapture(QWidget* window) {
  QWidget* previous = g_captureWindow.data();
  g_captureWindow = window;
  if (window != nullptr) window->setMouseTracking(true);
  return previous;
}

void ReleaseCapture() { g_captureWindow = nullptr; }

QPoint PointOutside(const QWidget& window) {
  const QPoint point = window.mapFromGlobal(QCursor::pos());
  // The cursor is mapped into the window's coordinates; a point that already lies outside rect()
  // is answered as it is.
  if (!window.rect().contains(point)) return point;
  // (-1,-1) lies left of and above rect(), which starts at (0,0), so it counts as outside for any
  // window size.
  return {-1, -1};  // the cursor is not known (as off screen): any point outside will do
}

}  // namespace zeph
