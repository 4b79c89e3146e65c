#pragma once
// What the program makes in a folder that several users share is given that folder's access:
// a folder whose group or everyone may write (without the sticky bit, which keeps each user's
// files to their owner) passes its group and the read and write permissions it grants on to
// the files and folders made in it, whatever the maker's umask, so that whoever comes next can
// read and write them too. In any other folder what is made keeps the permissions it was made
// with. Only what the program has just made is ever changed.
#include <QString>

// Each answers true when the access was given or the folder is not shared, false when it could
// not be given.
// A file just made at path, open as fd.
bool ShareLikeItsFolder(int fd, const QString& path);
// A folder just made; a link at its name is left alone.
bool ShareFolderLikeItsParent(const QString& folder);
