/*
 * Defines the platform globals from their list and resets each to its start value.
 */
#include "platform/platformreset.h"

#include "platform/platformglobals.h"

namespace zeph {

ZEPH_PLATFORM_GLOBALS(ZEPH_GLOBAL_DEFINE)

void ResetPlatformState() { ZEPH_PLATFORM_GLOBALS(ZEPH_GLOBAL_RESET) }

}  // namespace zeph
