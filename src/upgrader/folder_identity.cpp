/*
 * Answers questions about open folders by climbing from them through ".." and comparing device and
 * inode at each step. WalkUp does the climbing, and the visitor it is given decides when to stop.
 */
#include "upgrader/folder_identity.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "upgrader/unique_fd.h"

namespace lira {
namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

UniqueFd Parent(int folder) {
  return UniqueFd(openat(folder, "..", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Calls visit on folder and each folder above it, up to "/", while visit says go on; false
// when a step could not be looked at.
template <typename Visit>
bool WalkUp(int folder, Visit visit) {
  // A duplicate, so that closing it on the way up leaves the caller's descriptor open.
  UniqueFd current(fcntl(folder, F_DUPFD_CLOEXEC, 0));
  for (bool first = true; current.ok(); first = false) {
    struct stat st {};
    if (fstat(current.get(), &st) != 0) return false;
    if (!visit(st, first)) return true;
    UniqueFd parent = Parent(current.get());
    struct stat up {};
    if (!parent.ok() || fstat(parent.get(), &up) != 0) return false;
    // The ".." of "/" leads back to "/" itself, which ends the walk.
    if (SameFile(st, up)) return true;
    current = std::move(parent);
  }
  return false;
}

}  // namespace

bool HoldsFolder(int folder, int inside) {
  struct stat target {};
  if (fstat(folder, &target) != 0) return false;
  bool found = false;
  WalkUp(inside, [&](const struct stat& st, bool) { return !(found = SameFile(st, target)); });
  return found;
}

bool IsDeletableUpdateFolder(int update, int installation, const std::string& home) {
  struct stat self {
  }, up{};
  const UniqueFd parent = Parent(update);
  if (fstat(update, &self) != 0 || !parent.ok() || fstat(parent.get(), &up) != 0) return false;
  // A device other than the parent's marks a mount point; being the same as the parent marks "/".
  if (self.st_dev != up.st_dev || SameFile(self, up)) return false;
  if (installation >= 0 && HoldsFolder(update, installation)) return false;
  if (home.empty()) return true;
  const UniqueFd homeFolder(open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return !homeFolder.ok() || !HoldsFolder(update, homeFolder.get());
}

bool IsTrustedByRoot(int folder) {
  bool trusted = true;
  const bool walked = WalkUp(folder, [&](const struct stat& st, bool first) {
    const bool othersWrite = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    // Mode 1777 passes for a folder further up but not for the starting folder; root's 0755 passes
    // for both.
    trusted = st.st_uid == 0 && (!othersWrite || (!first && (st.st_mode & S_ISVTX)));
    return trusted;
  });
  // WalkUp also returns true when the visitor stops it, so both values are needed.
  return walked && trusted;
}

}  // namespace lira
