#include "support/sharedaccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

namespace {

// The folder's permissions when others than its owner may make files in it for all to use.
bool SharedFolder(const QString& folder, struct stat& info) {
  if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return false;
  }
  return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0;
}

// The group first, as a change of group may clear the set-group bit the mode then gives. Only
// a group the maker belongs to can be given: otherwise the maker's own stays, and the mode
// still lets in everyone it names.
bool GiveAccess(int fd, const struct stat& folder, mode_t mode) {
  struct stat own;
  if (::fstat(fd, &own) != 0) return false;
  if (own.st_gid != folder.st_gid && ::fchown(fd, static_cast<uid_t>(-1), folder.st_gid) != 0) {
    // Not a group of the maker's.
  }
  return ::fchmod(fd, mode) == 0;
}

}  // namespace

bool ShareLikeItsFolder(int fd, const QString& path) {
  struct stat folder;
  if (!SharedFolder(QFileInfo(path).absolutePath(), folder)) return true;
  // Read and write as the folder grants them, never execute; the owner always both.
  return fd >= 0 && GiveAccess(fd, folder, (folder.st_mode & 0666) | S_IRUSR | S_IWUSR);
}

bool ShareFolderLikeItsParent(const QString& folder) {
  struct stat parent;
  if (!SharedFolder(QFileInfo(folder).absolutePath(), parent)) return true;
  const int fd = ::open(QFile::encodeName(folder).constData(),
                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool given = GiveAccess(fd, parent, (parent.st_mode & 07777 & ~S_ISVTX) | S_IRWXU);
  ::close(fd);
  return given;
}
