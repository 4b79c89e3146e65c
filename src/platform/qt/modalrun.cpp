#include "platform/qt/modalrun.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <initializer_list>

namespace zeph {
namespace {

// The window the last closed dialog gave the keys back to. Its activation reaches the window
// system only later: a dialog opened in the meantime finds no active window (or the one just
// closed), and gives the keys back to this window when it closes in turn.
QPointer<QWidget> g_keysGivenBackTo;

QPointer<QWidget> g_activationRequested;

// The window the dialog belongs to: its parent's, else the one the keys went to before, else
// the one a dialog closed just before gave them back to; only one that is shown.
QWidget* OwnerOf(const QDialog& dialog, const QWidget* focus) {
  for (QWidget* candidate : std::initializer_list<QWidget*>{
           dialog.parentWidget() != nullptr ? dialog.parentWidget()->window() : nullptr,
           focus != nullptr ? focus->window() : nullptr, QApplication::activeWindow(),
           g_keysGivenBackTo.data()}) {
    if (candidate != nullptr && candidate != &dialog && candidate->isVisible()) return candidate;
  }
  return nullptr;
}

}  // namespace

void RequestActivation(QWidget& window) {
  g_activationRequested = &window;
  window.activateWindow();
}

QWidget* LastActivationRequest() { return g_activationRequested.data(); }

void ResetActivationRequests() { g_activationRequested.clear(); }

int ExecModal(QDialog& dialog) {
  QPointer<QWidget> focus = QApplication::focusWidget();
  const QPointer<QWidget> window = OwnerOf(dialog, focus);
  if (window != nullptr && (focus == nullptr || focus->window() != window)) {
    focus = window->focusWidget();
  }

  const int result = dialog.exec();

  if (window == nullptr || !window->isVisible()) return result;
  if (focus != nullptr && focus->window() == window && focus->isVisible() && focus->isEnabled()) {
    focus->setFocus(Qt::ActiveWindowFocusReason);
  }
  RequestActivation(*window);
  g_keysGivenBackTo = window;
  return result;
}

}  // namespace zeph
