#pragma once
// The editor library's state as at start-up, for tests.

// Resets every global of the library: the tools, their parameters and the values bar, the
// editing view's and the print layout's globals, the button and overlay colours, and the
// view frame, dialogs, prompt parts and print driver uninstalled.
void ResetEditorState();
