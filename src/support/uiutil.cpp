/*
 * Gives the user interface its message boxes, wait cursor, modifier-key tracking, dialog font
 * scaling, colour arithmetic, scroll-bar stepping, recent-file hook, saved window position and
 * printable area. Message boxes load a program string, replace "%1" with an optional insert, and
 * pass it to the presenter with a fixed style. State shared between calls sits in the globals
 * defined from ZEPH_UI_UTIL_GLOBALS: the saved cursor and its start tick, the key-state bits, the
 * window position with its valid flag, and the printable area. ShowWaitCursor saves the cursor
 * that HideWaitCursor restores, and ReadWindowPosition sets the flag WriteWindowPosition checks.
 * ResetUiUtilState puts every global back to its start value and detaches any recent-file list.
 */
#include "support/uiutil.h"

#include <algorithm>
#include <chrono>
#include <new>

#include "platform/presenter.h"
#include "support/constants.h"
#include "support/files.h"
#include "support/log.h"
#include "support/numbers.h"
#include "support/printer.h"
#include "support/registry.h"
#include "support/settings.h"
#include "support/strings.h"
#include "support/textutil.h"

// The same list gives the start values that ResetUiUtilState restores.
ZEPH_UI_UTIL_GLOBALS(ZEPH_GLOBAL_DEFINE)

namespace {

using zeph::ColourRef;

// ---- Message boxes ----

QString MessageText(int id, const QString* insert) {
  // Every "%1" is replaced. A null insert leaves the loaded text as it is.
  QString text = LoadProgramString(id);
  if (insert != nullptr) text.replace(QStringLiteral("%1"), *insert);
  return text;
}

int ShowMessage(int id, const QString* insert, unsigned style) {
  // The title is always kProductName. The presenter's button id is returned to the Ask functions.
  return zeph::GetPresenter().ShowMessageBox(MessageText(id, insert),
                                             QString::fromUtf16(kProductName), style);
}

constexpr unsigned kYesNoStyle = zeph::kMbYesNo | zeph::kMbIconQuestion;
constexpr unsigned kYesNoCancelStyle = zeph::kMbYesNoCancel | zeph::kMbIconQuestion;
constexpr unsigned kInformationStyle = zeph::kMbOk | zeph::kMbIconInformation;
constexpr unsigned kWarningStyle = zeph::kMbOk | zeph::kMbIconExclamation;

// The box is shown between a progress entry, which carries the message id, and an ok entry under
// the same action number.
void Warn(int id, const QString* insert) {
  LogAction(20244, 0, kLogProgress);
  LogNumber(id);
  ShowMessage(id, insert, kWarningStyle);
  LogAction(20244, 0, kLogOk);
}

// ---- Wait cursor ----

// Milliseconds of a monotonic clock, wrapping like a 32-bit tick count.
std::uint32_t TickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// ---- Colours ----

ColourRef PaletteColour(int red, int green, int blue) {
  // The RGB value is ORed with kPaletteColourFlag, and every colour built here goes through this.
  return zeph::kPaletteColourFlag | zeph::MakeColour(red, green, blue);
}

// ---- Recent files ----

// Without the application's list there is no menu to show a path in.
class CNoRecentFiles final : public IRecentFileList {
 public:
  // Paths are discarded.
  void Add(const QString&) override {}
};

// Not owned here. While it is null, GetRecentFileList hands out the list that does nothing.
IRecentFileList* g_recentFileList = nullptr;

}  // namespace

// ---- Message boxes ----

int AskYesNo(int id) { return ShowMessage(id, nullptr, kYesNoStyle); }
int AskYesNo(int id, const QString& insert) { return ShowMessage(id, &insert, kYesNoStyle); }
int AskYesNoCancel(int id) { return ShowMessage(id, nullptr, kYesNoCancelStyle); }
int AskYesNoCancel(int id, const QString& insert) {
  return ShowMessage(id, &insert, kYesNoCancelStyle);
}
// Only kIdNo counts as no, so any other button id returned by the presenter counts as yes.
bool AskYes(int id) { return AskYesNo(id) != zeph::kIdNo; }
bool AskYes(int id, const QString& insert) { return AskYesNo(id, insert) != zeph::kIdNo; }
void ShowInformation(int id) { ShowMessage(id, nullptr, kInformationStyle); }
void ShowInformation(int id, const QString& insert) { ShowMessage(id, &insert, kInformationStyle); }
void ShowWarning(int id) { Warn(id, nullptr); }
void ShowWarning(int id, const QString& insert) { Warn(id, &insert); }

// The warning is logged between a progress entry and an ok entry of its own.
void ShowOutOfMemory() {
  LogAction(20246, 0, kLogProgress);
  ShowWarning(kIdsNotEnoughMemory);
  LogAction(20246, 0, kLogOk);
}

// ---- Wait cursor ----

void ShowWaitCursor() {
  // Nested calls are not counted. The first call saves the previous cursor and the start tick, and
  // later calls only set the wait shape again. So one HideWaitCursor restores the original cursor.
  LogScope trace(20218);
  if (g_savedCursor.has_value()) {
    zeph::GetDesktop().SetCursor(zeph::CursorShape::kWait);
    trace.Step(1, kLogHandled);
    trace.Exit();
    return;
  }
  // SetCursor's return value, the cursor being replaced, is what HideWaitCursor puts back.
  g_savedCursor = zeph::GetDesktop().SetCursor(zeph::CursorShape::kWait);
  g_waitCursorTicks = TickCount();
  trace.Exit();
}

void HideWaitCursor() {
  LogScope trace(20223);
  // With nothing saved, the arrow is forced, so a stray call still leaves a usable cursor.
  if (!g_savedCursor.has_value()) {
    zeph::GetDesktop().SetCursor(zeph::CursorShape::kArrow);
    trace.Step(0, kLogHandled);
    trace.Exit();
    return;
  }
  trace.Step(10);
  // Logs how many milliseconds the wait cursor was shown.
  LogNumber(static_cast<int>(TickCount() - g_waitCursorTicks));
  zeph::GetDesktop().SetCursor(*g_savedCursor);
  // Clearing the saved cursor lets the next ShowWaitCursor save a fresh one.
  g_savedCursor.reset();
  trace.Exit();
}

// ---- Keys ----

void SetModifierKey(int virtualKey, bool down) {
  // Only Shift and Control are tracked. Any other key returns without touching g_keyState.
  std::int32_t bit = 0;
  if (virtualKey == zeph::kVkShift) bit = kKeyStateShift;
  if (virtualKey == zeph::kVkControl) bit = kKeyStateCtrl;
  if (bit == 0) return;
  if (down) {
    g_keyState |= bit;
  } else {
    g_keyState &= ~bit;
  }
}

// Key-down sets the bit and key-up clears it. Other messages are ignored.
void TrackModifierKeys(const zeph::KeyMessage& message) {
  if (message.message == zeph::kMsgKeyDown) SetModifierKey(message.virtualKey, true);
  if (message.message == zeph::kMsgKeyUp) SetModifierKey(message.virtualKey, false);
}

// ---- Dialogs ----

void ScaleDialogToFont(zeph::IDialogWindow& dialog, const zeph::DcFont& font) {
  // Dialogs are only ever enlarged. Metrics from a font that is shorter, or the same height and
  // not wider, leave the dialog as it is.
  const zeph::TextMetrics oldMetrics = dialog.GetOwnFontMetrics();
  const zeph::TextMetrics newMetrics = dialog.GetFontMetrics(font);
  const std::int64_t oldHeight = oldMetrics.height + oldMetrics.externalLeading;
  const std::int64_t oldWidth = oldMetrics.averageCharWidth;
  const std::int64_t newHeight = newMetrics.height + newMetrics.externalLeading;
  const std::int64_t newWidth = newMetrics.averageCharWidth;
  if (newHeight < oldHeight || (newHeight == oldHeight && newWidth <= oldWidth)) return;
  // A font that measures nothing gives no proportion to grow by.
  if (oldHeight <= 0 || oldWidth <= 0) return;

  // The products are taken in 64 bits and then clamped to int. With old metrics 16 and 7 and new
  // metrics 20 and 8, a client area of 350 by 200 becomes 400 by 250.
  auto scaleX = [&](std::int64_t v) { return ClampInt64ToInt(v * newWidth / oldWidth); };
  auto scaleY = [&](std::int64_t v) { return ClampInt64ToInt(v * newHeight / oldHeight); };

  const zeph::DcSize client = dialog.GetClientSize();
  const zeph::DcRect window = dialog.GetWindowRect();
  const int newClientWidth = scaleX(client.cx);
  const int newClientHeight = scaleY(client.cy);
  const int growX = newClientWidth - client.cx;
  const int growY = newClientHeight - client.cy;
  // Half the growth goes to each side, so the window keeps its centre. In the example it moves 25
  // left and 25 up.
  const int left = window.left - growX / 2;
  const int top = window.top - growY / 2;
  dialog.MoveWindow({left, top, left + (window.right - window.left) + growX,
                     top + (window.bottom - window.top) + growY},
                    true);
  dialog.SetFont(font, true);

  const int count = dialog.GetChildCount();
  for (int i = 0; i < count; ++i) {
    // Every child gets the new font and a rectangle scaled by the same ratios.
    dialog.SetChildFont(i, font);
    const zeph::DcRect r = dialog.GetChildRect(i);
    zeph::DcRect scaled{scaleX(r.left), scaleY(r.top), scaleX(r.right), scaleY(r.bottom)};
    if (dialog.GetChildKind(i) == zeph::DialogChildKind::kRealSizePicture) {
      // A picture at its own size keeps it; only its centre follows the layout.
      const int width = r.right - r.left;
      const int height = r.bottom - r.top;
      const int centreX = (scaled.left + scaled.right) / 2;
      const int centreY = (scaled.top + scaled.bottom) / 2;
      // A 32 by 32 picture whose scaled rectangle is centred on (100, 60) ends at 84, 44, 116, 76.
      scaled = {centreX - width / 2, centreY - height / 2, centreX - width / 2 + width,
                centreY - height / 2 + height};
    }
    dialog.MoveChild(i, scaled);
  }
}

// ---- Colours ----

int ToColourChannel(double v) {
  // !(v > 0) catches NaN as well as zero and negatives. Larger values are truncated and capped at
  // 255.
  if (!(v > 0)) return 0;
  return std::min(TruncateToInt(v), 255);
}

ColourRef BlendColours(ColourRef a, ColourRef b, double f) {
  // f weights a: 1 gives a and 0 gives b. With channels 200 and 100 and f 0.25, the result is 125.
  // f is not clamped, so ToColourChannel bounds the result.
  auto channel = [f](int x, int y) { return ToColourChannel(x * f + y * (1 - f)); };
  return PaletteColour(channel(zeph::RedOf(a), zeph::RedOf(b)),
                       channel(zeph::GreenOf(a), zeph::GreenOf(b)),
                       channel(zeph::BlueOf(a), zeph::BlueOf(b)));
}

ColourRef DarkenColour(ColourRef c, double f) {
  // f 0.25 turns 200 into 150. f above 1 gives 0, and a negative f brightens up to 255.
  auto channel = [f](int x) { return ToColourChannel(x * (1 - f)); };
  return PaletteColour(channel(zeph::RedOf(c)), channel(zeph::GreenOf(c)),
                       channel(zeph::BlueOf(c)));
}

ColourRef LightenColour(ColourRef c, double f) {
  f = std::clamp(f, 0.0, 1.0);
  // f 0.5 turns 100 into 177, because 177.5 is truncated.
  auto channel = [f](int x) { return ToColourChannel(x + (255 - x) * f); };
  return PaletteColour(channel(zeph::RedOf(c)), channel(zeph::GreenOf(c)),
                       channel(zeph::BlueOf(c)));
}

bool SameRgb(ColourRef a, ColourRef b) {
  // Only the bits inside kColourMask are compared.
  return (a & zeph::kColourMask) == (b & zeph::kColourMask);
}

// ---- Rectangles and scroll bars ----

void NormaliseRect(UiRect& r) {
  // Swapping makes left <= right and top <= bottom, so widths and heights are never negative.
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
}

// Returns 1 when pos changed and 0 otherwise. Line and page steps stop at 0 and max: pos 5 with
// LineUp and lineStep 10 becomes 0. A negative pageUpStep means page up uses page; page down
// always uses page.
int ApplyScrollCode(int& pos, int max, int page, unsigned code, unsigned thumb, int pageUpStep,
                    int lineStep) {
  // 64-bit sums, so that steps near the int range cannot overflow.
  const std::int64_t p = pos;
  std::int64_t next = p;
  switch (code) {
    case kSbLineUp:
      // Already at the top, nothing changes.
      if (p <= 0) return 0;
      pos = static_cast<int>(std::max<std::int64_t>(p - lineStep, 0));
      return 1;
    case kSbLineDown:
      // Already at max, nothing changes.
      if (p >= max) return 0;
      pos = static_cast<int>(std::min<std::int64_t>(p + lineStep, max));
      return 1;
    case kSbPageUp:
      if (p <= 0) return 0;
      pos = static_cast<int>(std::max<std::int64_t>(p - (pageUpStep < 0 ? page : pageUpStep), 0));
      return 1;
    case kSbPageDown:
      if (p >= max) return 0;
      pos = static_cast<int>(std::min<std::int64_t>(p + page, max));
      return 1;
    case kSbThumbPosition:
    case kSbThumbTrack:
      // thumb is unsigned, so only the upper bound is needed.
      next = std::min<std::int64_t>(thumb, max);
      break;
    case kSbTop:
      next = 0;
      break;
    case kSbBottom:
      next = max;
      break;
    default:
      // Unknown codes change nothing.
      return 0;
  }
  if (next == p) return 0;
  pos = static_cast<int>(next);
  return 1;
}

// ---- Recent files ----

IRecentFileList& GetRecentFileList() {
  // A single instance that lives as long as the program.
  static CNoRecentFiles none;
  return g_recentFileList != nullptr ? *g_recentFileList : none;
}

// Only the pointer is kept, so the caller keeps ownership and must keep the list alive. Null goes
// back to the list that does nothing.
void SetRecentFileList(IRecentFileList* list) { g_recentFileList = list; }

void AddToRecentFiles(const QString& path) {
  LogScope trace(20201);
  // Relative paths and missing files are refused before the list sees them, each reported with its
  // own step number.
  if (!IsFullPath(path)) {
    SetGlitchMessage(path);
    ReportGlitch(20201, 1);
    trace.Exit(kLogInvalid, 1);
    return;
  }
  if (!FileExists(path)) {
    SetGlitchMessage(path);
    ReportGlitch(20201, 2);
    trace.Exit(kLogInvalid, 2);
    return;
  }
  try {
    // An allocation failure inside the list's Add is logged with the path and does not reach the
    // caller.
    GetRecentFileList().Add(path);
  } catch (const std::bad_alloc&) {
    trace.Step(1, kLogFailed);
    LogString(path);
    LogNumber(kExceptionMemory);
    LogNumber(0);
    return;
  }
  trace.Exit();
}

// ---- The main window's position ----

void ReadWindowPosition() {
  LogScope trace(20240);
  QString value;
  // A missing setting returns here, which leaves the valid flag and the fields as they were.
  if (ReadUserSetting(QStringLiteral("WindowPosition"), value) == 0) {
    trace.Exit();
    return;
  }
  // The flag is cleared before parsing, so a value that fails partway leaves the position invalid,
  // even though earlier fields were overwritten.
  g_windowPositionValid = 0;
  // The order x, y, width, height matches WriteWindowPosition; for example, "10,20,800,600".
  std::int32_t* const fields[] = {&g_windowPosition.x, &g_windowPosition.y, &g_windowPosition.width,
                                  &g_windowPosition.height};
  for (int i = 0; i < 4; ++i) {
    int number = 0;
    if (TextToInt(GetCommaItem(value, i), number) == 0) {
      trace.Step(10, kLogFailed);
      LogNumber(i);
      return;
    }
    *fields[i] = number;
  }
  g_windowPositionValid = 1;
  trace.Step(15);
  trace.Exit();
}

void WriteWindowPosition() {
  LogScope trace(20241);
  // Nothing is written until a position has been read or set as valid.
  if (g_windowPositionValid == 0) {
    trace.Exit();
    return;
  }
  QString value;
  AppendInt(value, g_windowPosition.x);
  value += u',';
  AppendInt(value, g_windowPosition.y);
  value += u',';
  AppendInt(value, g_windowPosition.width);
  value += u',';
  AppendInt(value, g_windowPosition.height);
  WriteUserSetting(QStringLiteral("WindowPosition"), value);
  trace.Exit();
}

// ---- Printing ----

void GetPrintableRect(UiRect& r) {
  // The right and bottom edges are the origin plus the stored width and height.
  r.left = g_printableOrigin.x;
  r.top = g_printableOrigin.y;
  r.right = r.left + g_printableWidth;
  r.bottom = r.top + g_printableHeight;
}

void ResetUiUtilState() {
  ZEPH_UI_UTIL_GLOBALS(ZEPH_GLOBAL_RESET)
  g_recentFileList = nullptr;
}
