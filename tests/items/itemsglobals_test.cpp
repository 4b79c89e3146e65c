// The items library's lists of globals: its reset gives every listed global its start value
// again, whatever the items left in it.
#include <gtest/gtest.h>

#include "common/globalscheck.h"
#include "items/bezieritem.h"
#include "items/dimensionitem.h"
#include "items/drawitem.h"
#include "items/ellipseitem.h"
#include "items/fillitem.h"
#include "items/floodedge.h"
#include "items/geometry.h"
#include "items/itemsreset.h"
#include "items/textitem.h"
#include "items/valuefields.h"
#include "items/viewmapping.h"

namespace {

// clang-format off
#define ZEPH_TEST_ITEMS_LISTS(X) \
  ZEPH_ITEM_GLOBALS(X) \
  ZEPH_VALUE_FIELDS(X) \
  ZEPH_BEZIER_VALUE_FIELDS(X) \
  ZEPH_DIMENSION_VALUE_FIELDS(X) \
  ZEPH_ELLIPSE_VALUE_FIELDS(X) \
  ZEPH_FILL_VALUE_FIELDS(X) \
  ZEPH_TEXT_VALUE_FIELDS(X) \
  ZEPH_TEXT_EDIT_GLOBALS(X) \
  ZEPH_EDGE_HIT_GLOBALS(X) \
  ZEPH_GEOMETRY_GLOBALS(X) \
  ZEPH_VIEW_GLOBALS(X)
// clang-format on

TEST(ItemsGlobalsTest, TheLibrarysResetGivesEveryListedGlobalItsStartValue) {
  ZEPH_TEST_ITEMS_LISTS(ZEPH_TEST_SCRIBBLE)
  ResetItemsState();
  ZEPH_TEST_ITEMS_LISTS(ZEPH_TEST_EXPECT_START)
}

}  // namespace
