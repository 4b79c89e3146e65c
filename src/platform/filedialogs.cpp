#include "platform/filedialogs.h"

#include "platform/platformglobals.h"

namespace zeph {
namespace {

// Without a user interface no one can choose a file.
class CCancelledFileDialogs final : public IFileDialogs {
 public:
  FileDialogResult ShowFileDialog(const FileDialogRequest& request) override {
    FileDialogResult cancelled;
    cancelled.lastFolder = request.initialFolder;
    return cancelled;
  }
};

}  // namespace

IFileDialogs& GetFileDialogs() {
  static CCancelledFileDialogs cancelled;
  return g_fileDialogs != nullptr ? *g_fileDialogs : cancelled;
}

void SetFileDialogs(IFileDialogs* dialogs) { g_fileDialogs = dialogs; }

}  // namespace zeph
