#pragma once
// The platform layer's state as at start-up, for tests.

namespace zeph {

// Uninstalls every service the application installs (desktop, dialogs, printers, pictures,
// the web, help, messages, file output), so the stand-ins answer again, and clears the
// stand-in desktop.
void ResetPlatformState();

}  // namespace zeph
