#include "platform/helpviewer.h"

#include "platform/platformglobals.h"

namespace zeph {
namespace {

// Without a user interface there is no window to show a page in.
class CNoHelpViewer final : public IHelpViewer {
 public:
  void ShowHelpPage(const QString&, const QString&, int) override {}
};

}  // namespace

IHelpViewer& GetHelpViewer() {
  static CNoHelpViewer none;
  return g_helpViewer != nullptr ? *g_helpViewer : none;
}

void SetHelpViewer(IHelpViewer* viewer) { g_helpViewer = viewer; }

}  // namespace zeph
