// Folders told apart by device and inode, never by path: a path can be swapped for a link, an
// open folder cannot.
#pragma once

#include <string>

namespace lira {

// The folder `folder` is the folder `inside` or holds it (both open descriptors).
bool HoldsFolder(int folder, int inside);

// The update folder may be cleaned up: it is neither a file system's root (a mount point or
// "/"), nor the home folder or one that holds it, nor the installation or one that holds it.
// installation may be -1 (not opened); home may be empty.
bool IsDeletableUpdateFolder(int update, int installation, const std::string& home);

// For a run as root: the folder and every folder above it belong to root, and none can be
// written by group or others (a folder above it may when it is sticky, as /tmp is: then others
// cannot rename or remove what root owns in it).
bool IsTrustedByRoot(int folder);

}  // namespace lira
