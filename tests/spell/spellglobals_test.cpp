// The spell checker's list of globals: its reset gives every listed global its start value
// again, whatever a run left in it (a checker, a loading result, the test switch).
#include <gtest/gtest.h>

#include "common/globalscheck.h"
#include "spell/spell.h"

namespace {

TEST(SpellGlobalsTest, ResetGivesEveryListedGlobalItsStartValue) {
  ZEPH_SPELL_GLOBALS(ZEPH_TEST_SCRIBBLE)
  ResetSpellState();
  ZEPH_SPELL_GLOBALS(ZEPH_TEST_EXPECT_START)
}

}  // namespace
