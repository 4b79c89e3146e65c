#pragma once
// What a save that must never lose a file needs of the file system: temporary files of our
// own beside the file being replaced (found again and removed once their writer is gone), the
// file a symbolic link names, names whose bytes are not text, and making data and names last.
//
// A temporary is named ".~zeph<process number>.<six of [0-9a-z]>", short enough for any folder
// that can hold a name at all. Its writer holds an advisory lock on it while it works, so the
// next save or open in that folder can tell a live writer's file from one a killed or crashed
// program left behind.
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/fileoutput.h"

inline constexpr char16_t kOwnTemporaryPrefix[] = u".~zeph";

// The permission bits a new file is made with: whatever the umask leaves of them.
inline constexpr unsigned kNewFileMode = 0666;

// Gives the file open as fd the permission bits mode, those of the file it is to replace.
// True when given, and also when the file system refused but the file is readable and
// writable by nobody the old one was closed to: a FAT stick or a Windows share keeps no
// permissions, shows every file alike and refuses every change. False with errno set when
// the file would be open to more than before, or could not be looked at.
bool GivePermissions(int fd, unsigned mode);

// Makes path a new empty file (never one that exists) for content that is to replace the
// file old: with old's permission bits when old is a file (given by GivePermissions; the
// umask narrows the new file until then), otherwise as any new file (with the access of a
// folder its users share). The file status: 0 when
// made; as a writer's open reports when it could not be made; 2 or 10 when old could not be
// looked at, and 10 when the new file would be open to more than old (path is then removed).
int CreateReplacementFile(const QString& path, const QString& old);

// One temporary name of our own, locked while the object lives. The destructor releases the
// lock and leaves the file: a name that is to go is removed with Remove, one that has been
// renamed away is let go with Forget.
class COwnTemporary {
 public:
  COwnTemporary() = default;
  ~COwnTemporary();
  COwnTemporary(const COwnTemporary&) = delete;
  COwnTemporary& operator=(const COwnTemporary&) = delete;

  // A new empty file in folder, made with the permission bits mode (the umask can only
  // narrow them). false with errno set when none can be made.
  bool Create(const QString& folder, unsigned mode = kNewFileMode);
  // Gives the file made the permission bits of the file it is to replace, by the rule of
  // GivePermissions.
  bool GivePermissions(unsigned mode) const { return ::GivePermissions(m_lock, mode); }
  // A new name in folder for the file source (a hard link to it). false with errno set;
  // EPERM, EXDEV or EOPNOTSUPP when the file system cannot link.
  bool Link(const QString& source, const QString& folder);

  const QString& Path() const { return m_path; }
  bool IsMade() const { return !m_path.isEmpty(); }
  // Removes the name while it is still the file this object made.
  void Remove();
  // The name has been renamed away: nothing of it is left to remove.
  void Forget() { m_path.clear(); }

 private:
  // Takes the name made at path for the file of the locked descriptor; false when another
  // program removed it in the meantime.
  bool Claim(const QString& path, int lockFd);
  void Unlock();

  QString m_path;
  int m_lock = -1;
  std::uint64_t m_device = 0;
  std::uint64_t m_inode = 0;
};

// Held over a read-change-replace of a file that other processes of the account (or of the
// accounts sharing its folder) may change as well: an exclusive lock on the folder that holds
// the file (the nearest existing folder above it while it has none), which the system drops
// when its process ends. A writer that finds the lock taken waits at most waitMs (five
// seconds), then goes on without it, so a hung process never stops a save (each replace stays
// whole either way). A folder that cannot be opened, or a file system without locks, is
// written unlocked as before.
inline constexpr int kFolderLockWaitMs = 5000;
class CFolderLock {
 public:
  explicit CFolderLock(const QString& filePath, int waitMs = kFolderLockWaitMs);
  ~CFolderLock();
  CFolderLock(const CFolderLock&) = delete;
  CFolderLock& operator=(const CFolderLock&) = delete;

  bool IsHeld() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

// Removes from folder the temporaries of writers that are gone: the lock of the file can be
// taken or, on a file system without locks, the process its name carries no longer runs. A
// live writer's file stays, and so does every name that is not wholly of the form the
// temporaries are given (whatever it begins with). The number removed.
int RemoveStaleTemporaries(const QString& folder);

// The file a path names: a symbolic link (or a chain of them) is followed to its target, a
// relative target counting from the link's folder; any other path comes back as it stands.
// error (when given) is 0, or the errno of a name on the way that could not be looked at
// (other than "no such file"), so that what was answered may not be the file named.
QString ResolveFileLinks(const QString& path, int* error = nullptr);

// True when a part of path names an existing file or folder whose name in the file system is
// not UTF-8: the program only knows it with U+FFFD in place of the bytes it cannot read, and
// any path built from that text names another file. A name that really holds U+FFFD is text.
bool HasNameThatIsNotText(const QString& path);

// Makes a file's data, or a folder's names, reach the disk. True when done, or when the file
// system cannot sync at all.
bool SyncToDisk(const QString& path, bool folder);
// Fuzz targets save for every input and need no file to last, and a kill (unlike a power cut)
// loses nothing the system holds: the fuzz targets and the save-kill tests switch syncing off.
void SetSyncToDisk(bool on);

// A finished file (a printed PDF, say) written the safe way: under a temporary of our own
// beside path, which replaces the name itself once complete. A symbolic link at the name is
// replaced, never followed; a file there is replaced whole, never written into, and keeps its
// permissions. Null when no temporary can be made there.
std::unique_ptr<zeph::CFileOutput> OpenSafeFileOutput(const QString& path);
