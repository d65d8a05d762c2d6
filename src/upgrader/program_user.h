// Who the upgrader starts programs as (the client after success, the browser for the download
// link). Run by root on a user's behalf, it starts them as that user, never as root.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/process_launcher.h"
#include "platform/user_account.h"

namespace lira {

// The real and effective user ids the upgrader runs with.
struct RunningIds {
  uid_t real = 0;
  uid_t effective = 0;
  static RunningIds Current();
};

enum class StartAs {
  Ourselves,  // not root: as today, with our own ids
  Account,    // root on a user's behalf: as that user
  Nobody,     // root for no known user: nothing is started
};

struct ProgramUser {
  StartAs startAs = StartAs::Nobody;
  std::optional<UserAccount> account;  // set for StartAs::Account
};

// The value of an environment variable, or nullptr when it is not set (as getenv).
using EnvironmentLookup = std::function<const char*(const char* name)>;
using AccountLookup = std::function<std::optional<UserAccount>(uid_t uid)>;

// Not root (neither id 0): ourselves. Real and effective id 0: the user named by SUDO_UID (set by
// sudo) or PKEXEC_UID (set by pkexec); each one set must be a user id in decimal digits alone,
// not 0, of an existing account, and when both are set they must agree. Otherwise nobody, as
// also when only one of the two ids is 0 (a set-uid start, whose environment is the caller's).
ProgramUser ChooseProgramUser(RunningIds ids, const EnvironmentLookup& environment,
                              const AccountLookup& accounts);

// The user id in text: decimal digits only (no sign, no blank), within uid_t, and not the
// all-ones value that the set-id calls read as "unchanged".
std::optional<uid_t> ParseUserId(std::string_view text);

// The launcher for programs started as `user`; nullptr when nothing may be started.
std::unique_ptr<IProcessLauncher> LauncherFor(const ProgramUser& user);

}  // namespace lira
