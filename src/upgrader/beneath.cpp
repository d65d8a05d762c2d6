#include "upgrader/beneath.h"

#include <dirent.h>
#include <fcntl.h>

#include <string>
#include <utility>

namespace lira {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Splits off the last name: {folder part, name}.
std::pair<std::string_view, std::string_view> SplitLast(std::string_view relative) {
  const auto slash = relative.find_last_of('/');
  if (slash == std::string_view::npos) return {{}, relative};
  return {relative.substr(0, slash), relative.substr(slash + 1)};
}

bool IsSelf(std::string_view name) { return name.empty() || name == "."; }

}  // namespace

UniqueFd OpenFolderBeneath(int dir, std::string_view relative) {
  UniqueFd current(openat(dir, ".", kFolderFlags));
  while (current.ok() && !relative.empty()) {
    const auto slash = relative.find('/');
    const std::string name(relative.substr(0, slash));
    relative = slash == std::string_view::npos ? std::string_view() : relative.substr(slash + 1);
    if (name == "..") return UniqueFd();
    if (IsSelf(name)) continue;
    current = UniqueFd(openat(current.get(), name.c_str(), kFolderFlags));
  }
  return current;
}

UniqueFd OpenRegularFileBeneath(int dir, std::string_view relative, struct stat& st) {
  const auto [folderPart, namePart] = SplitLast(relative);
  const std::string name(namePart);
  const UniqueFd folder = OpenFolderBeneath(dir, folderPart);
  // Looked at before it is opened, so that opening never reaches a device's driver.
  if (!folder.ok() || IsSelf(name) || name == ".." ||
      fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
    return UniqueFd();
  }
  UniqueFd file(openat(folder.get(), name.c_str(),
                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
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
