// The document library's lists of globals: its reset gives every listed global its start value
// again, whatever the document left in it.
#include <gtest/gtest.h>

#include "common/globalscheck.h"
#include "document/documentreset.h"
#include "document/undo.h"
#include "document/wholedrawing.h"

namespace {

TEST(DocumentGlobalsTest, TheLibrarysResetGivesEveryListedGlobalItsStartValue) {
  ZEPH_WHOLE_DRAWING_GLOBALS(ZEPH_TEST_SCRIBBLE)
  ZEPH_JOURNAL_GLOBALS(ZEPH_TEST_SCRIBBLE)
  ResetDocumentState();
  ZEPH_WHOLE_DRAWING_GLOBALS(ZEPH_TEST_EXPECT_START)
  ZEPH_JOURNAL_GLOBALS(ZEPH_TEST_EXPECT_START)
}

}  // namespace
