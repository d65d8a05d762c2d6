#include "upgrader/folder_tree.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "upgrader/beneath.h"

namespace lira {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A quarter of the descriptors we may open: two trees are walked at once, and the rest stays
// free for the files and the toolkit. Beyond it the held folders are let go.
std::size_t MaxHeld() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 256;
  return std::max<std::size_t>(16, limit.rlim_cur / 4);
}

}  // namespace

FolderTree::FolderTree(UniqueFd root) : root_(std::move(root)), maxHeld_(MaxHeld()) {}

int FolderTree::Open(std::string_view relative) { return Walk(relative, nullptr); }

int FolderTree::Make(std::string_view relative,
                     const std::function<bool(const std::string& relative, mode_t& mode)>& modeOf) {
  return Walk(relative, &modeOf);
}

int FolderTree::Walk(std::string_view relative,
                     const std::function<bool(const std::string& relative, mode_t& mode)>* modeOf) {
  if (!root_.ok()) return -1;
  const auto names = PathNames(relative);
  if (!names) return -1;
  if (held_.size() >= maxHeld_) held_.clear();
  int current = root_.get();
  std::string key;
  for (const auto& name : *names) {
    key += key.empty() ? name : "/" + name;
    if (const auto it = held_.find(key); it != held_.end()) {
      current = it->second.get();
      continue;
    }
    current = Step(current, key, name, modeOf);
    if (current < 0) return -1;
  }
  return current;
}

int FolderTree::Step(int parent, const std::string& key, const std::string& name,
                     const std::function<bool(const std::string& relative, mode_t& mode)>* modeOf) {
  UniqueFd folder(openat(parent, name.c_str(), kFolderFlags));
  if (!folder.ok() && errno == ENOENT && modeOf) {
    mode_t mode = 0;
    // Made private first, so that nobody can use it before it has its final mode.
    if (!(*modeOf)(key, mode) || mkdirat(parent, name.c_str(), 0700) != 0) return -1;
    folder = UniqueFd(openat(parent, name.c_str(), kFolderFlags));
    if (!folder.ok() || fchmod(folder.get(), mode) != 0) return -1;
  }
  if (!folder.ok()) return -1;
  const int fd = folder.get();
  held_.emplace(key, std::move(folder));
  return fd;
}

}  // namespace lira
