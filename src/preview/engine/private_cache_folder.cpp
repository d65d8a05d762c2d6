/*
 * Names the engine's cache folder and makes a folder private to its owner, answering false where
 * that fails.
 */
#include "preview/engine/private_cache_folder.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lira {

std::string EngineCacheDir() {
  gchar* path = g_build_filename(g_get_user_cache_dir(), "Ondrix6_CEF", nullptr);
  std::string dir(path);
  g_free(path);
  return dir;
}

bool MakePrivateFolder(const std::string& path) {
  if (path.empty()) return false;
  g_mkdir_with_parents(path.c_str(), 0700);
  // Owner and mode are checked and changed through this one descriptor, so the folder cannot be
  // exchanged in between; a link as last component is refused.
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  const bool ours = fstat(fd, &info) == 0 && info.st_uid == geteuid();
  const bool private_now = ours && ((info.st_mode & 07777) == 0700 || fchmod(fd, 0700) == 0);
  close(fd);
  return private_now;
}

}  // namespace lira
