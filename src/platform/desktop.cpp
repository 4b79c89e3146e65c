#include "platform/desktop.h"

#include "platform/platformglobals.h"

namespace zeph {
namespace {

// Without a screen no cursor is imposed, so the one replaced is always the windows' own; the
// clipboard holds nothing.
class CHeadlessDesktop final : public IDesktop {
 public:
  CursorShape SetCursor(CursorShape) override { return CursorShape::kOwn; }
  bool GetClipboardPictureSize(DcSize&) override { return false; }
};

}  // namespace

IDesktop& GetDesktop() {
  static CHeadlessDesktop headless;
  return g_desktop != nullptr ? *g_desktop : headless;
}

void SetDesktop(IDesktop* desktop) { g_desktop = desktop; }

}  // namespace zeph
