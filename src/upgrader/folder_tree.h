// The folders under one open folder, reached one name at a time without following links. Each
// folder is opened once and held while the tree is walked, so many files cost one open per
// folder, not one per path step.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "upgrader/unique_fd.h"

namespace lira {

class FolderTree {
 public:
  explicit FolderTree(UniqueFd root);

  int root() const { return root_.get(); }
  // The folder at relative ("/"-separated), or -1 when a step is missing, a link or no folder,
  // or relative climbs with "..". The descriptor stays valid until the next call.
  int Open(std::string_view relative);
  // Like Open, but makes missing folders: private first, then with the mode that modeOf gives
  // for its relative path (false from modeOf fails).
  int Make(std::string_view relative,
           const std::function<bool(const std::string& relative, mode_t& mode)>& modeOf);
  // Closes every held folder but the root.
  void Forget() { held_.clear(); }

 private:
  int Walk(std::string_view relative,
           const std::function<bool(const std::string& relative, mode_t& mode)>* modeOf);
  int Step(int parent, const std::string& key, const std::string& name,
           const std::function<bool(const std::string& relative, mode_t& mode)>* modeOf);

  UniqueFd root_;
  std::size_t maxHeld_;
  std::map<std::string, UniqueFd, std::less<>> held_;
};

}  // namespace lira
