// The controls library's list of globals: its reset gives every listed global its start value
// again, and clears the problems the file types' check left, which are kept outside the list.
#include <gtest/gtest.h>

#include <QWidget>

#include "common/globalscheck.h"
#include "controls/controlsglobals.h"
#include "controls/controlsreset.h"
#include "controls/filetypes.h"
#include "controls/input.h"

namespace zeph {
namespace {

TEST(ControlsGlobalsTest, ResetGivesEveryListedGlobalItsStartValue) {
  // The capture is a guarded pointer: only a live window gives it another value.
  QWidget window;
  SetCapture(&window);
  ZEPH_CONTROLS_GLOBALS(ZEPH_TEST_SCRIBBLE)
  ResetControlsState();
  ZEPH_CONTROLS_GLOBALS(ZEPH_TEST_EXPECT_START)
}

TEST(ControlsGlobalsTest, ResetClearsTheFileTypesProblemsAndKeepsTheTypes) {
  for (CFileTypeInfo& type : g_fileTypes) type.AddProblem(QStringLiteral("Missing file type."));
  ResetControlsState();
  for (const CFileTypeInfo& type : g_fileTypes) {
    EXPECT_EQ(type.GetProblemCount(), 0) << type.GetExtension().toStdString();
    EXPECT_TRUE(type.GetFileTypeMessage(0).isEmpty());
  }
  EXPECT_EQ(g_fileTypes[0].GetExtension(), QStringLiteral(".zpd"));
  EXPECT_EQ(g_fileTypes[2].GetMimeType(), QStringLiteral("application/x-zephorin-symbols"));
}

}  // namespace
}  // namespace zeph
