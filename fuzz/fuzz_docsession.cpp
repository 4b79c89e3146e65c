// Random editing sessions on a drawing (docsession.h): the input's first eight bytes are the
// seed, the ninth the length of the session, the rest steer its choices. Every step must leave
// a drawing that is written, read back and written again as the same file holding every item,
// with no glitch; undoing and redoing the whole session must meet every state it went through.
// A failure prints the seed and the steps and stops the run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "docsession.h"
#include "fuzzcommon.h"
#include "support/options.h"

namespace {

// Sessions and steps run by this process, told as it ends.
std::uint64_t g_sessions = 0;
std::uint64_t g_steps = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool started = false;
  if (!started) {
    started = true;
    SetOptionFlag(kOptionUseBackupFolder, 0);
    std::atexit([] {
      std::fprintf(stderr, "fuzz_docsession: %llu sessions, %llu steps\n",
                   static_cast<unsigned long long>(g_sessions),
                   static_cast<unsigned long long>(g_steps));
    });
  }
  if (size < 9) return 0;
  std::uint64_t seed = 0;
  for (int i = 0; i < 8; ++i) seed = (seed << 8) | data[i];
  const int steps = 10 + data[8] % 70;
  docsession::CSession session(seed, fuzz::Home() + QStringLiteral("/tmp/session"), data + 9,
                               size - 9);
  const bool ok = session.Run(steps);
  ++g_sessions;
  g_steps += static_cast<std::uint64_t>(session.StepsRun());
  if (!ok) {
    std::fprintf(stderr, "fuzz_docsession: %s\n%s", session.Failure().c_str(),
                 session.Trace().c_str());
    __builtin_trap();
  }
  return 0;
}
