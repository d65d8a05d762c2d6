// Reaching names inside a folder that someone else may write to: each step is opened relative to
// the one before it and no link is followed, so nothing outside the folder can be reached.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "upgrader/unique_fd.h"

namespace lira {

// The mode an update's file or folder gets in the installation: no set-uid, set-gid or sticky
// bit, and never write permission for group or others (0755 for folders and programs, 0644
// for other files at most).
mode_t InstalledMode(mode_t updateMode);

// The names of a "/"-separated relative path, without empty and "." names; nullopt when one of
// them is "..".
std::optional<std::vector<std::string>> PathNames(std::string_view relative);

// Called between the look at an update file and its open, with the file's name: tests swap
// something in there.
using LookedHook = std::function<void(const std::string& name)>;

// The regular file `name` in the folder dir, open for reading, with its status in st; invalid
// when it is missing or a link, or anything but a regular file (a device, a FIFO).
UniqueFd OpenRegularFileAt(int dir, const std::string& name, struct stat& st,
                           const LookedHook& looked = {});

// Removes everything inside dir without following links or entering another file system; true
// when dir is empty afterwards.
bool EmptyFolder(int dir);

}  // namespace lira
