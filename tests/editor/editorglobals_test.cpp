// The editor's lists of globals: each list's reset gives every listed global its start value
// again, whatever the editor left in it.
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "editor/editorstate.h"
#include "editor/toolparams.h"
#include "editor/valuesbarparams.h"

namespace {

// Plain values are filled with a pattern no start value has; the fonts, which a reset takes
// from the options, are left out.
template <typename T>
void Scribble(T& global, const T& start, const char* name) {
  if constexpr (std::is_trivially_copyable_v<T>) {
    std::memset(static_cast<void*>(&global), 0xA5, sizeof global);
    EXPECT_FALSE(global == start) << name;
  }
}

template <typename T>
void ExpectStart(const T& global, const T& start, const char* name) {
  if constexpr (std::is_trivially_copyable_v<T>) {
    EXPECT_TRUE(global == start) << name;
  }
}

#define ZEPH_TEST_SCRIBBLE(Type, Name, Start, ...) Scribble(Name, Type{Start}, #Name);
#define ZEPH_TEST_EXPECT_START(Type, Name, Start, ...) ExpectStart(Name, Type{Start}, #Name);

TEST(EditorGlobalsTest, EachListsResetGivesEveryGlobalItsStartValue) {
  ZEPH_EDITOR_GLOBALS(ZEPH_TEST_SCRIBBLE)
  ResetEditorGlobals();
  ZEPH_EDITOR_GLOBALS(ZEPH_TEST_EXPECT_START)

  ZEPH_TOOL_PARAMETERS(ZEPH_TEST_SCRIBBLE)
  ResetToolParameters();
  ZEPH_TOOL_PARAMETERS(ZEPH_TEST_EXPECT_START)

  ZEPH_VALUES_BAR_PARAMETERS(ZEPH_TEST_SCRIBBLE)
  ResetValuesBarParameters();
  ZEPH_VALUES_BAR_PARAMETERS(ZEPH_TEST_EXPECT_START)
}

// A new drawing gives the parameters marked New their start values and keeps the others.
TEST(EditorGlobalsTest, NewDrawingResetsOnlyTheParametersMarkedNew) {
  ResetToolParameters();
  ResetValuesBarParameters();
  g_arcRadius = 5.0;
  g_arcRadiusSet = 1;
  g_filletRadius = 7.0;
  g_filletRadiusSet = 1;
  g_textWidth = 300;
  g_ellipseSlope = 0.5;
  ResetValuesBarParametersForNewDrawing();
  EXPECT_EQ(g_arcRadius, 5.0);
  EXPECT_EQ(g_arcRadiusSet, 0);
  EXPECT_EQ(g_filletRadius, 7.0);
  EXPECT_EQ(g_filletRadiusSet, 0);
  EXPECT_EQ(g_textWidth, 100);
  EXPECT_EQ(g_ellipseSlope, 0.5);
  ResetToolParameters();
  ResetValuesBarParameters();
}

}  // namespace
