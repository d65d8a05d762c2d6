/*
 * Builds the log folder's path as plain text, then, in a separate step, creates that folder and
 * opens the log.
 */
#include "platform/crash_log.h"

#include <fcntl.h>
#include <glib.h>

namespace lira {

std::string CrashLogFolder(const char* stateHome, const std::string& home) {
  // Relative values are invalid for the XDG folders and are ignored.
  std::string state =
      stateHome != nullptr && stateHome[0] == '/' ? stateHome : home + "/.local/state";
  while (state.size() > 1 && state.back() == '/') state.pop_back();
  return state + "/lira";
}

int OpenCrashLog(const std::string& folder, const std::string& name) {
  // A folder that already exists counts as success and keeps its mode.
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return -1;
  const std::string path = folder + "/" + name;
  return open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
}

}  // namespace lira
