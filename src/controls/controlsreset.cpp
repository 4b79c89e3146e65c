#include "controls/controlsreset.h"

#include "controls/colourdialog.h"
#include "controls/dialogplus.h"
#include "controls/filetypes.h"
#include "controls/folderbrowser.h"
#include "controls/frontbutton.h"
#include "controls/input.h"
#include "controls/textmetrics.h"
#include "controls/timers.h"

namespace zeph {

void ResetControlsState() {
  SetDialogRunner(nullptr);
  SetTimerService(nullptr);
  SetControlTextMetrics(nullptr);
  ReleaseCapture();
  g_frontButtonStyle = 2;
  ResetRecentColours();
  ResetFileTypesState();
  ResetFolderBrowserState();
}

}  // namespace zeph
