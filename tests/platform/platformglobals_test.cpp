// The platform layer's list of globals: its reset gives every listed global its start value
// again, so the defaults for runs without a user interface answer.
#include <gtest/gtest.h>

#include "common/globalscheck.h"
#include "platform/platformglobals.h"
#include "platform/platformreset.h"

namespace zeph {
namespace {

TEST(PlatformGlobalsTest, ResetGivesEveryListedGlobalItsStartValue) {
  ZEPH_PLATFORM_GLOBALS(ZEPH_TEST_SCRIBBLE)
  ResetPlatformState();
  ZEPH_PLATFORM_GLOBALS(ZEPH_TEST_EXPECT_START)
}

}  // namespace
}  // namespace zeph
