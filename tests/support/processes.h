#pragma once
// Runs work(0) ... work(count - 1) at once, each in a process of its own forked from the test,
// and answers each one's exit code (work's answer, 0 to 255), -1 for one that did not end by
// itself. The processes start together, so that they contend for whatever they share.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <vector>

inline std::vector<int> RunInProcesses(int count, const std::function<int(int)>& work) {
  int gate[2];
  if (::pipe(gate) != 0) return std::vector<int>(static_cast<std::size_t>(count), -1);
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(gate[1]);
      char byte = 0;
      // Every process waits until the last one is made.
      while (::read(gate[0], &byte, 1) < 0) {
      }
      std::_Exit(work(i) & 0xff);
    }
    children.push_back(child);
  }
  ::close(gate[0]);
  ::close(gate[1]);
  std::vector<int> codes;
  for (const pid_t child : children) {
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
      codes.push_back(-1);
    } else {
      codes.push_back(WEXITSTATUS(status));
    }
  }
  return codes;
}
