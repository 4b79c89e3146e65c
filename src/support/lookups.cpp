#include "support/lookups.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>

namespace {

// The calls of one kind made since a test's last fault setting, and which of them fails.
struct FaultCount {
  std::atomic<int> made{0};
  std::atomic<int> faultAt{0};  // -1: every one
  std::atomic<int> error{0};

  // Counts the call; true (errno set) when a test has made this one fail.
  bool Fails() {
    const int k = ++made;
    const int at = faultAt.load();
    if (at == 0 || (at > 0 && k != at)) return false;
    errno = error.load();
    return true;
  }
  void Set(int k, int failure) {
    error = failure;
    faultAt = k;
    made = 0;
  }
};

FaultCount g_lookUps;
FaultCount g_modeChanges;

bool Fails() { return g_lookUps.Fails(); }

}  // namespace

int LookUpName(const char* path, struct stat* info) { return Fails() ? -1 : ::stat(path, info); }

int LookUpLinkName(const char* path, struct stat* info) {
  return Fails() ? -1 : ::lstat(path, info);
}

int LookUpOpenFile(int fd, struct stat* info) { return Fails() ? -1 : ::fstat(fd, info); }

int LookUpNameAt(int dirFd, const char* name, struct stat* info) {
  return Fails() ? -1 : ::fstatat(dirFd, name, info, AT_SYMLINK_NOFOLLOW);
}

bool IsMissingError(int error) { return error == ENOENT || error == ENOTDIR; }

void SetLookUpFaultForTest(int k, int error) { g_lookUps.Set(k, error); }

int GetLookUpCountForTest() { return g_lookUps.made.load(); }

int ChangeMode(const char* path, unsigned mode) {
  return g_modeChanges.Fails() ? -1 : ::chmod(path, mode_t(mode));
}

int ChangeOpenFileMode(int fd, unsigned mode) {
  return g_modeChanges.Fails() ? -1 : ::fchmod(fd, mode_t(mode));
}

void SetModeChangeFaultForTest(int k, int error) { g_modeChanges.Set(k, error); }

int GetModeChangeCountForTest() { return g_modeChanges.made.load(); }
