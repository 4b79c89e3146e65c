/*
 * Checks that help requests reach a viewer installed with SetHelpViewer, and that once it is
 * removed with nullptr they go elsewhere. RecordingHelpViewer keeps each request, so the test
 * counts and inspects them afterwards.
 */
#include "platform/helpviewer.h"

#include <gtest/gtest.h>

#include "common/platformdoubles.h"

namespace zeph {
namespace {

TEST(HelpViewer, RequestsReachTheInstalledViewerUntilItIsRemoved) {
  RecordingHelpViewer viewer;
  SetHelpViewer(&viewer);
  GetHelpViewer().ShowHelpPage(QStringLiteral("/data/Zeph"), QStringLiteral("html/welcome.htm"),
                               kHelpDisplayContents);
  SetHelpViewer(nullptr);
  // Shown nowhere: without a user interface there is no help window.
  GetHelpViewer().ShowHelpPage(QStringLiteral("/x"), QStringLiteral("html/a.htm"), 0);

  // Only the request made while the viewer was installed was recorded.
  ASSERT_EQ(viewer.requests().size(), 1u);
  const auto& request = viewer.requests().front();
  EXPECT_EQ(request.helpFolder, QStringLiteral("/data/Zeph"));
  EXPECT_EQ(request.page, QStringLiteral("html/welcome.htm"));
  EXPECT_EQ(request.command, kHelpDisplayContents);
}

}  // namespace
}  // namespace zeph
