#pragma once
// A modal run of a dialog that gives the keyboard back when the dialog closes. A window
// manager activates the window a closed dialog belonged to; without one nothing does, and
// every key typed afterwards would go nowhere until the window was clicked.
class QDialog;

namespace zeph {

// Runs the dialog (QDialog::exec) and answers its result; the window it belongs to is then
// active again, with the focus on the widget that had it before the dialog opened. So also
// after a chain of dialogs, each opened as the one before closed, before the window system
// had made that window active again.
int ExecModal(QDialog& dialog);

}  // namespace zeph
