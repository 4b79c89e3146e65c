#include "platform/presenter.h"

#include "platform/platformglobals.h"

namespace zeph {
namespace {

// Without a user interface no one can choose: every box takes its first button.
class CSilentPresenter final : public IPresenter {
 public:
  int ShowMessageBox(const QString&, const QString&, unsigned style) override {
    return FirstButtonOf(style);
  }
};

}  // namespace

IPresenter& GetPresenter() {
  static CSilentPresenter silent;
  return g_presenter != nullptr ? *g_presenter : silent;
}

void SetPresenter(IPresenter* presenter) { g_presenter = presenter; }

int FirstButtonOf(unsigned style) {
  const unsigned buttons = style & kMbButtonMask;
  return (buttons == kMbYesNo || buttons == kMbYesNoCancel) ? kIdYes : kIdOk;
}

}  // namespace zeph
