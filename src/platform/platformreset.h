#pragma once
// The platform layer's state as at start-up, for tests.

namespace zeph {

// Gives every global of ZEPH_PLATFORM_GLOBALS (platformglobals.h) its start value: uninstalls
// every service the application installs (desktop, dialogs, printers, pictures, the web, help,
// messages, file output), so the defaults for runs without a user interface answer again.
void ResetPlatformState();

}  // namespace zeph
