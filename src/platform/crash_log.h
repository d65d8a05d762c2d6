// Where a program keeps its crash log: the user's state folder, which is writable wherever the
// program is installed and outlives its updates.
#pragma once

#include <string>

namespace lira {

// "lira" in the user's state folder: `stateHome` ($XDG_STATE_HOME) when it is an absolute path,
// else `home` + "/.local/state". No trailing "/".
std::string CrashLogFolder(const char* stateHome, const std::string& home);

// Creates `folder` with its missing parents (0700) and opens `name` in it for appending: never
// through a symbolic link, mode 0600 when new, not inherited by children. -1 when it cannot be
// opened. Opened at start, so that the crash handler only writes.
int OpenCrashLog(const std::string& folder, const std::string& name);

}  // namespace lira
