// Folders that hold the user's private data: created private, or opened only when no one else
// can put or swap a name in them.
#pragma once

#include <string>

namespace lira {

// Creates path with its missing parents and makes it accessible to the user alone (0700).
// False when path is not a folder owned by the user (for example a symbolic link planted by
// someone else), which must then not be used.
bool MakePrivateFolder(const std::string& path);

// Opens the folder path for use with openat when it is private enough to create files in: no
// symbolic link, owned by the user, and writable by no one else, so no one else can put or swap
// a name in it. Its mode is left alone: the folder is not ours to change. -1 otherwise.
int OpenPrivateFolder(const std::string& path);

}  // namespace lira
