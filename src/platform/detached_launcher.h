// Starts programs detached from us, as ourselves or on behalf of another user. A privileged
// program (the upgrader run by root) uses it to start the user's programs with the user's ids,
// never its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/process_launcher.h"
#include "platform/user_account.h"

namespace lira {

// Each child runs in a session of its own (it is no session leader, so it can never take a
// terminal), reads standard input from /dev/null, inherits none of our descriptors beyond
// standard output and error, starts with no signal blocked, and is reaped by the system.
// With an account, the child takes the account's groups, gid and uid, in that order, before
// the program runs, and HOME, USER, LOGNAME and SHELL name the account; the rest of the
// environment is ours. When a step of that fails, the program is not run at all.
class DetachedLauncher final : public IProcessLauncher {
 public:
  // nullopt: as ourselves.
  explicit DetachedLauncher(std::optional<UserAccount> account);

  // True when the program runs (its exec succeeded).
  bool Launch(const std::vector<std::string>& argv) override;

 private:
  std::vector<std::string> ChildEnvironment() const;

  std::optional<UserAccount> account_;
};

}  // namespace lira
