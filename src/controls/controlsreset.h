#pragma once
// The controls library's state as at start-up, for tests.

namespace zeph {

// Resets every global of the library: the file types and folders, the recent colours, the
// front-button look, the mouse capture, and the dialog runner, timer service and text
// metrics uninstalled.
void ResetControlsState();

}  // namespace zeph
