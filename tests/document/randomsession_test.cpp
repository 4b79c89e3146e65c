// Seeded random editing sessions (fuzz/docsession.h): after every step the drawing written,
// read back and written again is the same file, holding every item; undoing and redoing the
// whole session meets every state it went through. A failure names the seed and the steps.
// ZEPH_SESSION_SEED, ZEPH_SESSION_SEEDS and ZEPH_SESSION_STEPS run the seeds from the first
// given on, as long as wanted (the files of the last in ZEPH_SESSION_FOLDER); the fuzz target
// fuzz_docsession runs sessions for longer.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "doc_fixture.h"
#include "docsession.h"
#include "spell/spell.h"
#include "support/options.h"

namespace {

class RandomSessionTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    SetOptionFlag(kOptionUseBackupFolder, 0);
  }
  // Runs the session; a failure is reported with its seed and steps.
  void RunSession(std::uint64_t seed, int steps) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // ZEPH_SESSION_FOLDER keeps the files of a replayed session to look at.
    const QString kept = qEnvironmentVariable("ZEPH_SESSION_FOLDER");
    docsession::CSession session(seed, kept.isEmpty() ? folder.path() : kept);
    if (!session.Run(steps)) {
      ADD_FAILURE() << session.Failure() << "\n" << session.Trace();
    }
  }
};

TEST_F(RandomSessionTest, EverySeedKeepsTheDrawingWholeThroughUndoAndRedo) {
  if (const char* seed = std::getenv("ZEPH_SESSION_SEED")) {
    const char* steps = std::getenv("ZEPH_SESSION_STEPS");
    const char* seeds = std::getenv("ZEPH_SESSION_SEEDS");
    const std::uint64_t first = std::strtoull(seed, nullptr, 10);
    const std::uint64_t count = seeds != nullptr ? std::strtoull(seeds, nullptr, 10) : 1;
    for (std::uint64_t s = first; s < first + count; ++s) {
      SCOPED_TRACE(s);
      RunSession(s, steps != nullptr ? std::atoi(steps) : 60);
    }
    return;
  }
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    RunSession(seed, 60);
  }
}

}  // namespace
