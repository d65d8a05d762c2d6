// Reaching names inside a folder that someone else may write to: each step is opened relative to
// the one before it and no link is followed, so nothing outside the folder can be reached.
#pragma once

#include <sys/stat.h>

#include <string_view>

#include "upgrader/unique_fd.h"

namespace lira {

// The mode bits carried from an update into the installation: never set-uid, set-gid or sticky.
inline constexpr mode_t kCarriedModeBits = 0777;

// The folder at relative ("/"-separated; empty names the folder itself) under dir; invalid when a
// step is missing, a link or no folder.
UniqueFd OpenFolderBeneath(int dir, std::string_view relative);

// The regular file at relative under dir, open for reading, with its status in st; invalid when
// a step is missing or a link, or the file is anything but a regular file (a device, a FIFO).
UniqueFd OpenRegularFileBeneath(int dir, std::string_view relative, struct stat& st);

// Removes everything inside dir without following links or entering another file system; true
// when dir is empty afterwards.
bool EmptyFolder(int dir);

}  // namespace lira
