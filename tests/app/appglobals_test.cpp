// The application library's list of globals: its reset gives every listed global its start
// value again, whatever a run left in it.
#include <gtest/gtest.h>

#include "app/appglobals.h"
#include "app/appreset.h"
#include "common/globalscheck.h"

namespace {

TEST(AppGlobalsTest, ResetGivesEveryListedGlobalItsStartValue) {
  ZEPH_APP_GLOBALS(ZEPH_TEST_SCRIBBLE)
  ResetAppState();
  ZEPH_APP_GLOBALS(ZEPH_TEST_EXPECT_START)
}

}  // namespace
