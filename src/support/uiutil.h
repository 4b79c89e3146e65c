#pragma once
// Small services of every window and dialog: message boxes with texts from the string table,
// the wait cursor, the program-wide state of the Shift and Ctrl keys, growing a dialog to a
// larger font, colour arithmetic, scroll-bar arithmetic, the recent-file list and the main
// window's position kept in the user settings file.
#include <QString>
#include <cstdint>
#include <optional>

#include "platform/desktop.h"
#include "platform/dialogwindow.h"
#include "platform/drawcontext.h"
#include "platform/globals.h"
#include "support/uirect.h"

// ---- Message boxes ----
// The string of id, with its "%1" replaced by insert when one is given, in the program's
// message box. The answers are the presenter's (kIdYes, kIdNo, kIdCancel).
int AskYesNo(int id);
int AskYesNo(int id, const QString& insert);
int AskYesNoCancel(int id);
int AskYesNoCancel(int id, const QString& insert);
// True unless the answer was No.
bool AskYes(int id);
bool AskYes(int id, const QString& insert);
void ShowInformation(int id);
void ShowInformation(int id, const QString& insert);
void ShowWarning(int id);
void ShowWarning(int id, const QString& insert);
// "There is not enough memory to carry out this command." as a warning.
void ShowOutOfMemory();

// ---- Wait cursor ----
// Its globals, g_savedCursor and g_waitCursorTicks, are listed below.
// Shows the wait cursor; calls need not be balanced with HideWaitCursor.
void ShowWaitCursor();
// Puts back the cursor the wait cursor replaced; without a wait cursor, shows the arrow.
void HideWaitCursor();

// ---- Keys ----
inline constexpr std::int32_t kKeyStateShift = 4;
inline constexpr std::int32_t kKeyStateCtrl = 8;
// Their global, g_keyState, is listed below.
// Shift and Ctrl set or clear their bit; other keys change nothing.
void SetModifierKey(int virtualKey, bool down);
// The application passes every key message here before it is handled, so that g_keyState
// follows the keyboard while the program has the focus.
void TrackModifierKeys(const zeph::KeyMessage& message);

// ---- Dialogs ----
// Grows the dialog and its controls in proportion when font is larger than the dialog's own
// font, and gives them all that font; otherwise changes nothing. Callers pass GetDialogFont().
void ScaleDialogToFont(zeph::IDialogWindow& dialog, const zeph::DcFont& font);

// ---- Colours (results carry the palette flag) ----
// 0 when v is not above 0; otherwise v truncated (with the 1e-14 allowance), at most 255.
int ToColourChannel(double v);
// Each channel a * f + b * (1 - f).
zeph::ColourRef BlendColours(zeph::ColourRef a, zeph::ColourRef b, double f);
// Each channel c * (1 - f).
zeph::ColourRef DarkenColour(zeph::ColourRef c, double f);
// f limited to 0..1; each channel c + (255 - c) * f.
zeph::ColourRef LightenColour(zeph::ColourRef c, double f);
// True when red, green and blue are equal (the flag byte is ignored).
bool SameRgb(zeph::ColourRef a, zeph::ColourRef b);

// ---- Rectangles and scroll bars ----
// Orders left and right, and top and bottom.
void NormaliseRect(UiRect& r);

// Scroll-bar codes.
inline constexpr unsigned kSbLineUp = 0;
inline constexpr unsigned kSbLineDown = 1;
inline constexpr unsigned kSbPageUp = 2;
inline constexpr unsigned kSbPageDown = 3;
inline constexpr unsigned kSbThumbPosition = 4;
inline constexpr unsigned kSbThumbTrack = 5;
inline constexpr unsigned kSbTop = 6;
inline constexpr unsigned kSbBottom = 7;
inline constexpr unsigned kSbEndScroll = 8;
// Moves pos (0..max) by a scroll-bar code: a line is lineStep, a page down is page and a page
// up is pageUpStep (page when pageUpStep < 0); the thumb codes go to thumb. 1 when pos was
// changed (codes 0 to 3 answer 1 whenever they move at all), else 0.
int ApplyScrollCode(int& pos, int max, int page, unsigned code, unsigned thumb, int pageUpStep,
                    int lineStep);

// ---- Recent files ----
// The application's recent-file list.
class IRecentFileList {
 public:
  virtual ~IRecentFileList() = default;
  virtual void Add(const QString& path) = 0;
};
// The registered list, or one that drops the paths given until the application registers
// its own.
IRecentFileList& GetRecentFileList();
// Registers the list (not owned); null restores the one that drops them.
void SetRecentFileList(IRecentFileList* list);
// Adds a full path of an existing file to the recent-file list; anything else is a glitch.
void AddToRecentFiles(const QString& path);

// ---- The main window's position ----
// The normal (restored) position of the main window: width = right - left + 1 and height =
// bottom - top + 1.
struct WindowPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const WindowPosition&, const WindowPosition&) = default;
};
// The globals of the wait cursor, the keys and the main window's position: type, name and
// start value. The list declares them here, defines them with their start values (uiutil.cpp)
// and gives ResetUiUtilState its first lines.
// clang-format off
#define ZEPH_UI_UTIL_GLOBALS(X) \
  /* the cursor the wait cursor replaced; empty while none is shown */ \
  X(std::optional<zeph::CursorShape>, g_savedCursor, ) \
  /* the tick count (milliseconds) when the wait cursor was shown */ \
  X(std::uint32_t, g_waitCursorTicks, 0) \
  /* kKeyStateShift and kKeyStateCtrl as last seen in a key message; other bits are 0 */ \
  X(std::int32_t, g_keyState, 0) \
  /* filled by the main frame while it runs and by ReadWindowPosition at start-up */ \
  X(WindowPosition, g_windowPosition, ) \
  X(std::int32_t, g_windowPositionValid, 0)
// clang-format on
ZEPH_UI_UTIL_GLOBALS(ZEPH_GLOBAL_DECLARE)
// Start-up: reads "WindowPosition" of the user settings ("x,y,width,height"); valid only when
// all four are whole numbers.
void ReadWindowPosition();
// When the main window closes: writes the position when it is valid, e.g. "22,10,1200,800".
void WriteWindowPosition();

// ---- Printing ----
// The printable area of the current page in printer pixels: right = left + g_printableWidth,
// bottom = top + g_printableHeight.
void GetPrintableRect(UiRect& r);

// Puts every global above and the registered recent-file list back as at program start. For
// tests.
void ResetUiUtilState();
