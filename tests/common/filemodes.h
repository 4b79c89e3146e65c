#pragma once
// Permissions in tests: a umask set for a scope, the permission bits of a file, and a FAT file
// system of its own (the USB sticks pupils save to), which keeps no permissions and refuses
// every change of them.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include "support/lookups.h"

namespace zeph::testing {

// Makes the k-th look-up or permission change of support/lookups.h fail with error while it
// lives, through its setter (SetLookUpFaultForTest, SetModeChangeFaultForTest); k -1 fails
// every permission change, as a file system that keeps no permissions refuses them.
class CFaultForTest {
 public:
  using Setter = void (*)(int k, int error);
  CFaultForTest(Setter set, int k, int error) : m_set(set) { m_set(k, error); }
  ~CFaultForTest() { m_set(0, 0); }
  CFaultForTest(const CFaultForTest&) = delete;
  CFaultForTest& operator=(const CFaultForTest&) = delete;

 private:
  Setter m_set;
};

// Sets the process's umask while it lives.
class CUmask {
 public:
  explicit CUmask(mode_t mask) : m_old(::umask(mask)) {}
  ~CUmask() { ::umask(m_old); }
  CUmask(const CUmask&) = delete;
  CUmask& operator=(const CUmask&) = delete;

 private:
  mode_t m_old;
};

// The permission bits of path (links followed); -1 when it cannot be looked at.
inline int PermissionsOf(const QString& path) {
  struct stat info;
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return -1;
  return int(info.st_mode & 07777);
}

// A FAT file system in an image file, mounted at a folder while the object lives. This kernel
// may have no FAT driver and the test no right to mount one, so the image is made with
// mkfs.vfat and mounted through FUSE with fusefat (both from scripts/install-deps.sh);
// Why() says what was missing when IsMounted() is false.
class CFatDisk {
 public:
  CFatDisk(const QString& image, const QString& mountPoint) : m_mountPoint(mountPoint) {
    const QString mkfs = Find(QStringLiteral("mkfs.vfat"));
    const QString fuse = Find(QStringLiteral("fusefat"));
    m_unmount = Find(QStringLiteral("fusermount"));
    if (mkfs.isEmpty() || fuse.isEmpty() || m_unmount.isEmpty()) {
      m_why = QStringLiteral("mkfs.vfat, fusefat or fusermount is not installed");
      return;
    }
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse"))) {
      m_why = QStringLiteral("this machine has no /dev/fuse");
      return;
    }
    QFile file(image);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(4 * 1024 * 1024)) {
      m_why = QStringLiteral("the image file cannot be made");
      return;
    }
    file.close();
    QDir().mkpath(mountPoint);
    if (Run(mkfs, {image}) != 0) {
      m_why = QStringLiteral("mkfs.vfat failed");
      return;
    }
    if (Run(fuse, {QStringLiteral("-o"), QStringLiteral("rw+"), image, mountPoint}) != 0) {
      m_why = QStringLiteral("fusefat cannot mount here");
      return;
    }
    m_mounted = true;
  }
  ~CFatDisk() {
    if (m_mounted) Run(m_unmount, {QStringLiteral("-u"), m_mountPoint});
  }
  CFatDisk(const CFatDisk&) = delete;
  CFatDisk& operator=(const CFatDisk&) = delete;

  bool IsMounted() const { return m_mounted; }
  const QString& Why() const { return m_why; }

 private:
  static QString Find(const QString& name) {
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty()) {
      found = QStandardPaths::findExecutable(
          name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    }
    return found;
  }
  static int Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }

  QString m_mountPoint;
  QString m_unmount;
  QString m_why;
  bool m_mounted = false;
};

}  // namespace zeph::testing
