#include "support/lookups.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<int> g_lookUps{0};
std::atomic<int> g_faultAt{0};
std::atomic<int> g_faultError{0};

// Counts the look-up; true (errno set) when a test has made this one fail.
bool Fails() {
  const int k = ++g_lookUps;
  if (k != g_faultAt.load()) return false;
  errno = g_faultError.load();
  return true;
}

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

void SetLookUpFaultForTest(int k, int error) {
  g_faultError = error;
  g_faultAt = k;
  g_lookUps = 0;
}

int GetLookUpCountForTest() { return g_lookUps.load(); }
