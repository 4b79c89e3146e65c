#pragma once
// A modal run of a dialog that gives the keyboard back when the dialog closes. A window
// manager activates the window a closed dialog belonged to; without one nothing does, and
// every key typed afterwards would go nowhere until the window was clicked.
class QDialog;
class QWidget;

namespace zeph {

// Asks the window system to make the window active, the keys going to it. A window manager
// does so for a window it maps or gives the keys back to; without one nothing does. A window
// not yet on the screen becomes active once it is.
void RequestActivation(QWidget& window);
// The window whose activation was last asked for (null when none was since the last reset):
// a test platform that makes every window active shows nothing of the request itself.
QWidget* LastActivationRequest();
void ResetActivationRequests();

// Runs the dialog (QDialog::exec) and answers its result; the window it belongs to is then
// active again, with the focus on the widget that had it before the dialog opened. So also
// after a chain of dialogs, each opened as the one before closed, before the window system
// had made that window active again.
int ExecModal(QDialog& dialog);

}  // namespace zeph
