/*
 * Prepares modes and path names for an installation, opens update files and empties folders. The
 * file operations work from a folder descriptor that stays the caller's and is not closed here.
 * PathNames yields single names, the form in which O_NOFOLLOW guards the whole step, since it
 * checks only a path's last part.
 */
#include "upgrader/beneath.h"

#include <dirent.h>
#include <fcntl.h>

#include <string>
#include <utility>

namespace lira {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

// Bits are only taken away: 04775 becomes 0755, 0664 becomes 0644 and 0600 stays. A folder is
// recognised by its type bits, so pass the full st_mode.
mode_t InstalledMode(mode_t updateMode) {
  const bool runnable = S_ISDIR(updateMode) || (updateMode & 0111) != 0;
  return updateMode & (runnable ? 0755 : 0644);
}

// "/a//b/./c" gives a, b, c, so a leading slash is dropped. An empty path gives an empty list, not
// nullopt.
std::optional<std::vector<std::string>> PathNames(std::string_view relative) {
  std::vector<std::string> names;
  while (!relative.empty()) {
    const auto slash = relative.find('/');
    const std::string_view name = relative.substr(0, slash);
    relative = slash == std::string_view::npos ? std::string_view() : relative.substr(slash + 1);
    if (name == "..") return std::nullopt;
    if (!name.empty() && name != ".") names.emplace_back(name);
  }
  return names;
}

UniqueFd OpenRegularFileAt(int dir, const std::string& name, struct stat& st,
                           const LookedHook& looked) {
  // Looked at before it is opened, so that opening never reaches a device's driver.
  if (dir < 0 || name.empty() || name == "." || name == ".." ||
      fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
    return UniqueFd();
  }
  if (looked) looked(name);
  // O_NONBLOCK keeps the open from hanging on a FIFO put there since the look. The flag is cleared
  // again once the file has proved regular.
  UniqueFd file(
      openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat opened {};
  // Swapped between the look and the open: not the file that was looked at.
  if (!file.ok() || fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
      opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
    return UniqueFd();
  }
  fcntl(file.get(), F_SETFL, 0);
  st = opened;
  return file;
}

bool EmptyFolder(int dir) {
  // A descriptor of its own, because closedir closes it and the caller keeps dir.
  const int fd = openat(dir, ".", kFolderFlags);
  if (fd < 0) return false;
  DIR* entries = fdopendir(fd);
  struct stat self {};
  if (!entries || fstat(fd, &self) != 0) {
    if (entries)
      closedir(entries);
    else
      close(fd);
    return false;
  }
  bool empty = true;
  while (const dirent* entry = readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      // A folder of another file system mounted here stays, and so does its mount point.
      if (st.st_dev != self.st_dev) {
        empty = false;
        continue;
      }
      const UniqueFd sub(openat(fd, entry->d_name, kFolderFlags));
      // The result can be ignored: if anything is left inside, the unlinkat below fails and clears
      // empty. One failure does not stop the loop.
      if (sub.ok()) EmptyFolder(sub.get());
      empty &= unlinkat(fd, entry->d_name, AT_REMOVEDIR) == 0;
    } else {
      empty &= unlinkat(fd, entry->d_name, 0) == 0;
    }
  }
  closedir(entries);
  return empty;
}

}  // namespace lira
