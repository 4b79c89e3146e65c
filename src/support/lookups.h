#pragma once
// The status look-ups (stat, lstat, fstat, fstatat) of the code that finds, replaces and
// removes files, made in one place so that a test can make any one of them fail as a failing
// disk would. Each is the system call of the same name: 0, or -1 with errno set.
struct stat;

int LookUpName(const char* path, struct stat* info);               // stat: links followed
int LookUpLinkName(const char* path, struct stat* info);           // lstat
int LookUpOpenFile(int fd, struct stat* info);                     // fstat
int LookUpNameAt(int dirFd, const char* name, struct stat* info);  // fstatat, no following

// True for the errors that mean "nothing of that name" (ENOENT, ENOTDIR); every other error
// means the system could not look.
bool IsMissingError(int error);

// For tests: from now on the k-th look-up (counted from 1 over all of them until the next
// call) fails with error; k 0 fails none. The count of look-ups made since the call.
void SetLookUpFaultForTest(int k, int error);
int GetLookUpCountForTest();

// The permission changes of the same code (chmod, fchmod), which a test can make fail in the
// same way, as a file system that keeps no permissions (a FAT stick, a Windows share) refuses
// them: 0, or -1 with errno set.
int ChangeMode(const char* path, unsigned mode);  // chmod
int ChangeOpenFileMode(int fd, unsigned mode);    // fchmod

// For tests: from now on the k-th permission change (counted from 1 until the next call)
// fails with error; k 0 fails none, k -1 every one. The count of changes made since the call.
void SetModeChangeFaultForTest(int k, int error);
int GetModeChangeCountForTest();
