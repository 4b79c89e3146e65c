#include "app/appreset.h"

#include "app/appdialogs.h"
#include "app/frontview.h"
#include "app/mainframe.h"
#include "app/zephapp.h"

void ResetAppState() {
  ResetFrontViewColours();
  g_windowPositionChanged = 0;
  g_timesNewRomanInstalled = 0;
  g_verdanaInstalled = 0;
  g_dictionaryStatus = 0;
  g_releaseNumber = 1;
}
