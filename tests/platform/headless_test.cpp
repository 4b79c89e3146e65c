// The services as a run without a user interface has them, before any is installed.
#include <gtest/gtest.h>

#include "platform/desktop.h"
#include "platform/filedialogs.h"
#include "platform/presenter.h"

namespace zeph {
namespace {

// With no dialogs installed, the fallback cancels without a path. It hands back the requested
// folder as the last one and answers filter index 0 rather than the requested 2.
TEST(Headless, EveryFileDialogIsCancelledInTheFolderItOpenedIn) {
  SetFileDialogs(nullptr);
  FileDialogRequest request;
  request.initialFolder = QStringLiteral("/data/drawings");
  request.fileName = QStringLiteral("tree.zpd");
  request.filterIndex = 2;
  const FileDialogResult result = GetFileDialogs().ShowFileDialog(request);
  EXPECT_EQ(result.answer, kIdCancel);
  EXPECT_FALSE(result.samplesChosen);
  EXPECT_TRUE(result.path.isEmpty());
  EXPECT_EQ(result.lastFolder, request.initialFolder);
  EXPECT_EQ(result.filterIndex, 0);
}

TEST(Headless, TheDesktopImposesNoCursorAndHoldsNoPicture) {
  // Whatever shape is asked, the fallback desktop answers kOwn. Both clipboard queries fail, and
  // the bitmap query empties the buffer it was given.
  SetDesktop(nullptr);
  EXPECT_EQ(GetDesktop().SetCursor(CursorShape::kWait), CursorShape::kOwn);
  EXPECT_EQ(GetDesktop().SetCursor(CursorShape::kArrow), CursorShape::kOwn);
  DcSize size{3, 4};
  EXPECT_FALSE(GetDesktop().GetClipboardPictureSize(size));
  std::vector<std::uint8_t> block{1, 2};
  EXPECT_FALSE(GetDesktop().GetClipboardBitmap(block));
  EXPECT_TRUE(block.empty());
}

}  // namespace
}  // namespace zeph
