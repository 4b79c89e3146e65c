/*
 * Defines every listed global, then resets each to its start value and clears file-type problems.
 */
#include "controls/controlsreset.h"

#include "controls/controlsglobals.h"
#include "controls/filetypes.h"

namespace zeph {

ZEPH_CONTROLS_GLOBALS(ZEPH_GLOBAL_DEFINE)

void ResetControlsState() {
  ZEPH_CONTROLS_GLOBALS(ZEPH_GLOBAL_RESET)
  ResetFileTypesState();
}

}  // namespace zeph
