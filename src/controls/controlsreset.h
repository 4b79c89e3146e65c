#pragma once
// The controls library's state as at start-up, for tests.

namespace zeph {

// Gives every global of ZEPH_CONTROLS_GLOBALS (controlsglobals.h) its start value: the dialog
// runner, timer service and text metrics uninstalled, the mouse capture released, the
// front-button look, the recent colours, the file types' program and folders, the folder
// browser's answer; and clears the file types' problems.
void ResetControlsState();

}  // namespace zeph
