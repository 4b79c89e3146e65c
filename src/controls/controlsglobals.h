#pragma once
// The controls library's globals: type, name and start value. The list declares them here,
// defines them with their start values and gives ResetControlsState its body
// (controlsreset.cpp). Two are not listed: the basic colours (colourdialog.h) are a constant,
// and the three file types (filetypes.h) are fixed records whose problems the reset clears.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <type_traits>

#include "platform/drawcontext.h"
#include "platform/globals.h"

class QWidget;

namespace zeph {

class IDialogRunner;
class ITextMetrics;
class ITimerService;

inline constexpr int kRecentColourCount = 16;
inline constexpr ColourRef kEmptyColourSlot = 0x00FFFFFF;
using RecentColours = std::array<ColourRef, kRecentColourCount>;
// Every slot of the recent colours empty.
inline constexpr RecentColours kNoRecentColours = [] {
  RecentColours empty{};
  empty.fill(kEmptyColourSlot);
  return empty;
}();

// A pointer type is named with std::add_pointer_t, as T*{start} is no expression.
// clang-format off
#define ZEPH_CONTROLS_GLOBALS(X) \
  /* the services installed over Qt's own (null until installed): the runner of modal */ \
  /* dialogs, the timers and the text metrics the controls measure with */ \
  X(std::add_pointer_t<IDialogRunner>, g_dialogRunner, nullptr) \
  X(std::add_pointer_t<ITimerService>, g_timerService, nullptr) \
  X(std::add_pointer_t<const ITextMetrics>, g_controlTextMetrics, nullptr) \
  /* the window holding the mouse capture (SetCapture); none once it is gone */ \
  X(QPointer<QWidget>, g_captureWindow, ) \
  /* the look of the start-screen buttons: 0 classic, 1 flat with a coloured border, 2 */ \
  /* gradient; set from the system class at start-up, and this system is of the newest */ \
  /* class, which takes 2 */ \
  X(std::int32_t, g_frontButtonStyle, 2) \
  /* the colour dialogs' recent colours, most recent first (colourdialog.h) */ \
  X(RecentColours, g_recentColours, kNoRecentColours) \
  /* the program the file types open with; empty until set (the application sets its own */ \
  /* path) */ \
  X(QString, g_programPath, ) \
  /* where the user's registration of the file types lives: the user's data folder unless */ \
  /* set (tests set their own), and the folders read after it when it is set (tests; */ \
  /* otherwise the desktop's data folders are read) */ \
  X(QString, g_fileTypeDataFolder, ) \
  X(QStringList, g_fileTypeSystemFolders, ) \
  /* the folder the folder browser answered last; empty after a cancel or a failure */ \
  X(QString, g_browsedFolder, )
// clang-format on

ZEPH_CONTROLS_GLOBALS(ZEPH_GLOBAL_DECLARE)

}  // namespace zeph
