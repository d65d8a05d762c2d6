// Folders that hold the user's private data: created private, or opened only when no one else
// can put or swap a name in them.
#pragma once

#include <string>

namespace lira {

// Creates path with its missing parents and makes it accessible to the user alone (0700).
// False when path is not a folder owned by the user (for example a symbolic link planted by
// someone else), which must then not be used.
bool MakePrivateFolder(const std::string& path);

// Where the engine's compiled content filters are kept: "ContentFilters" in cacheDir, or, when
// that cannot be made private, "lira-filters" in runtimeDir (the user's own runtime folder), the
// same folder at every start so that none is left behind. Empty when neither can be private.
std::string ContentFilterFolder(const std::string& cacheDir, const std::string& runtimeDir);

// Opens the folder path for use with openat when the user's private files may be created in it:
// no symbolic link, owned by the user or by root, and writable by others only with the sticky
// bit, which stops them from renaming or removing a file that is not theirs (the system's /tmp).
// Its mode is left alone: the folder is not ours to change. -1 otherwise.
int OpenFolderForPrivateFiles(const std::string& path);

}  // namespace lira
