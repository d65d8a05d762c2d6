#include "platform/files/private_folder.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lira {
namespace {

// The folder itself, not what a symbolic link in its place points to (a trailing "/" would
// follow one), when `owned` accepts its owner; -1 otherwise.
template <class Owned>
int OpenFolderOwnedBy(std::string path, struct stat& info, Owned owned) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty()) return -1;
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  if (fstat(fd, &info) != 0 || !owned(info.st_uid)) {
    close(fd);
    return -1;
  }
  return fd;
}

int OpenOwnFolder(const std::string& path, struct stat& info) {
  return OpenFolderOwnedBy(path, info, [](uid_t owner) { return owner == geteuid(); });
}

}  // namespace

bool MakePrivateFolder(const std::string& path) {
  if (path.empty()) return false;
  g_mkdir_with_parents(path.c_str(), 0700);
  struct stat info {};
  const int fd = OpenOwnFolder(path, info);
  if (fd < 0) return false;
  const bool private_now = (info.st_mode & 07777) == 0700 || fchmod(fd, 0700) == 0;
  close(fd);
  return private_now;
}

std::string ContentFilterFolder(const std::string& cacheDir, const std::string& runtimeDir) {
  for (const std::string& folder : {cacheDir + "/ContentFilters", runtimeDir + "/lira-filters"}) {
    if (MakePrivateFolder(folder)) return folder;
  }
  return {};
}

int OpenFolderForPrivateFiles(const std::string& path) {
  struct stat info {};
  // Root's folders are the system's own, such as /tmp.
  const int fd =
      OpenFolderOwnedBy(path, info, [](uid_t owner) { return owner == geteuid() || owner == 0; });
  const bool othersWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  if (fd >= 0 && othersWrite && (info.st_mode & S_ISVTX) == 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace lira
