// The support library's lists of globals: its reset gives every listed global its start value
// again, whatever the program left in it.
#include <gtest/gtest.h>

#include "common/globalscheck.h"
#include "support/appservices.h"
#include "support/constants.h"
#include "support/datafolders.h"
#include "support/filestatus.h"
#include "support/help.h"
#include "support/internet.h"
#include "support/log.h"
#include "support/options.h"
#include "support/picture.h"
#include "support/printer.h"
#include "support/registry.h"
#include "support/reportupload.h"
#include "support/screen.h"
#include "support/settings.h"
#include "support/sharedconfig.h"
#include "support/supportreset.h"
#include "support/sysinfo.h"
#include "support/textutil.h"
#include "support/uiutil.h"

namespace {

// Every list but the log's, which comes apart below.
// clang-format off
#define ZEPH_TEST_SUPPORT_LISTS(X) \
  ZEPH_APP_START_GLOBALS(X) \
  ZEPH_START_TIME_GLOBALS(X) \
  ZEPH_DATA_FOLDER_GLOBALS(X) \
  ZEPH_SETTINGS_GLOBALS(X) \
  ZEPH_SHARED_CONFIG_GLOBALS(X) \
  ZEPH_OPTIONS_GLOBALS(X) \
  ZEPH_REGISTRY_GLOBALS(X) \
  ZEPH_FILE_STATUS_GLOBALS(X) \
  ZEPH_PRODUCT_GLOBALS(X) \
  ZEPH_SCREEN_GLOBALS(X) \
  ZEPH_PRINTER_GLOBALS(X) \
  ZEPH_PICTURE_GLOBALS(X) \
  ZEPH_SYSTEM_INFO_GLOBALS(X) \
  ZEPH_UI_UTIL_GLOBALS(X) \
  ZEPH_HELP_GLOBALS(X) \
  ZEPH_TASK_LIST_GLOBALS(X) \
  ZEPH_INTERNET_GLOBALS(X) \
  ZEPH_REPORT_UPLOAD_GLOBALS(X)
// clang-format on

TEST(SupportGlobalsTest, TheLibrarysResetGivesEveryListedGlobalItsStartValue) {
  ZEPH_TEST_SUPPORT_LISTS(ZEPH_TEST_SCRIBBLE)
  ResetSupportState();
  ZEPH_TEST_SUPPORT_LISTS(ZEPH_TEST_EXPECT_START)
}

// The log's state is scribbled only around its own reset, which the library's reset calls
// last: with a scribbled depth or count, whatever logged in between would index outside the
// log's arrays.
TEST(SupportGlobalsTest, TheLogsResetGivesEveryListedGlobalItsStartValue) {
  ZEPH_LOG_GLOBALS(ZEPH_TEST_SCRIBBLE)
  ResetLogState();
  ZEPH_LOG_GLOBALS(ZEPH_TEST_EXPECT_START)
  ResetSupportState();
}

}  // namespace
