#pragma once
// The application library's globals: type, name and start value. The list declares them here,
// defines them with their start values and gives ResetAppState its body (appreset.cpp). The
// application object's own pointer (GetZephApp) is not listed: the object sets it when it is
// made and clears it when it goes, and a reset leaves it to the object.
#include <cstdint>

#include "platform/globals.h"

// clang-format off
#define ZEPH_APP_GLOBALS(X) \
  /* the start screen has set up its colours (once a run) */ \
  X(std::int32_t, g_frontColoursDone, 0) \
  /* set when the window's normal rectangle changed during this run */ \
  X(std::int32_t, g_windowPositionChanged, 0) \
  /* Times New Roman and Verdana, or the faces that stand in for them, are installed */ \
  X(std::int32_t, g_timesNewRomanInstalled, 0) \
  X(std::int32_t, g_verdanaInstalled, 0) \
  /* the result of loading the main dictionary: 0 loaded, else the loader's code */ \
  X(std::int32_t, g_dictionaryStatus, 0) \
  /* the program's release number, shown by the About box and the update check */ \
  X(std::int32_t, g_releaseNumber, 1)
// clang-format on

ZEPH_APP_GLOBALS(ZEPH_GLOBAL_DECLARE)
