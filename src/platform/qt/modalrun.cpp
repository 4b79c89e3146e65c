#include "platform/qt/modalrun.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace zeph {

int ExecModal(QDialog& dialog) {
  // The window the dialog belongs to: its parent's, else the one the keys went to before.
  QPointer<QWidget> focus = QApplication::focusWidget();
  QWidget* owner = dialog.parentWidget() != nullptr ? dialog.parentWidget()->window() : nullptr;
  if (owner == nullptr) owner = focus != nullptr ? focus->window() : QApplication::activeWindow();
  const QPointer<QWidget> window = owner;
  if (window != nullptr && (focus == nullptr || focus->window() != window)) {
    focus = window->focusWidget();
  }

  const int result = dialog.exec();

  if (window == nullptr || !window->isVisible()) return result;
  if (focus != nullptr && focus->window() == window && focus->isVisible() && focus->isEnabled()) {
    focus->setFocus(Qt::ActiveWindowFocusReason);
  }
  window->activateWindow();
  return result;
}

}  // namespace zeph
