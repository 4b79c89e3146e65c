/*
 * Puts the whole support library back to its start-up state in one call: each part's own reset
 * runs in turn, the services and hooks the application installed are cleared, and the switches
 * that tests use to inject faults are turned off.
 */
#include "support/supportreset.h"

#include "support/appservices.h"
#include "support/constants.h"
#include "support/controlservices.h"
#include "support/datafolders.h"
#include "support/filestatus.h"
#include "support/fontspec.h"
#include "support/help.h"
#include "support/internet.h"
#include "support/log.h"
#include "support/lookups.h"
#include "support/options.h"
#include "support/picture.h"
#include "support/printer.h"
#include "support/registry.h"
#include "support/reportupload.h"
#include "support/safesave.h"
#include "support/screen.h"
#include "support/settings.h"
#include "support/sharedconfig.h"
#include "support/sysinfo.h"
#include "support/textfile.h"
#include "support/textutil.h"
#include "support/uiutil.h"
#include "support/usagelog.h"

void ResetSupportState() {
  // The start-up globals first: the folders, settings and help below are derived from them.
  ResetAppGlobals();
  SetAppServices(nullptr);
  // Expands to one assignment per global of the start-time list, putting each back to the start
  // value that the list gives it.
  ZEPH_START_TIME_GLOBALS(ZEPH_GLOBAL_RESET)
  ResetDataFolders();
  ResetSettingsState();
  ResetSharedConfigState();
  ResetOptionsState();
  ResetRegistryState();
  ResetFileStatus();
  ResetTextFileState();
  SetSyncToDisk(true);
  // Each injected fault and its failure count go back to zero, so a failure set up for one test
  // cannot strike in the next.
  SetLookUpFaultForTest(0, 0);
  SetModeChangeFaultForTest(0, 0);
  g_copyLeftFailuresForTest = 0;
  ResetProductKind();
  ResetSharedFonts();
  ResetScreenState();
  ResetPrinterState();
  ResetPictureState();
  ResetSystemInfo();
  ResetUiUtilState();
  ResetHelpState();
  SetColourSchemePalette(nullptr);
  SetTextLayout(nullptr);
  ZEPH_TASK_LIST_GLOBALS(ZEPH_GLOBAL_RESET)  // the owner deletes it
  ResetInternetState();
  ResetReportUploadState();
  ResetUsageLogState();
  // Last, so that nothing the resets above logged reaches the next test.
  ResetLogState();
}
