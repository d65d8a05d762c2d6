/*
 * Decides whom programs are started as and builds the launcher for that choice. ChooseProgramUser
 * weighs the process's ids first and reads the environment and the accounts only when both ids are
 * 0. LauncherFor then turns the result into a launcher, or into nullptr, which callers must check
 * for.
 */
#include "upgrader/program_user.h"

#include <unistd.h>

#include <array>
#include <limits>
#include <utility>

#include "platform/detached_launcher.h"

namespace lira {
namespace {

// The variables through which sudo and pkexec name the user who called them.
constexpr std::array<const char*, 2> kCallerVariables = {"SUDO_UID", "PKEXEC_UID"};

// The one user named by the variables that are set; nullopt when none is set, when one is
// malformed, or when they disagree.
std::optional<uid_t> CallerUid(const EnvironmentLookup& environment) {
  std::optional<uid_t> caller;
  for (const char* name : kCallerVariables) {
    const char* value = environment(name);
    if (value == nullptr) continue;
    const std::optional<uid_t> uid = ParseUserId(value);
    // Equal values pass, so 1000 in both variables gives 1000, while 1000 and 1001 give nullopt.
    if (!uid || (caller && *caller != *uid)) return std::nullopt;
    caller = uid;
  }
  return caller;
}

ProgramUser StartAsNobody() { return {.startAs = StartAs::Nobody, .account = std::nullopt}; }

}  // namespace

RunningIds RunningIds::Current() { return {.real = getuid(), .effective = geteuid()}; }

std::optional<uid_t> ParseUserId(std::string_view text) {
  if (text.empty()) return std::nullopt;
  constexpr uid_t kUnchanged = std::numeric_limits<uid_t>::max();
  uid_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<uid_t>(c - '0');
    // Tested before multiplying, so value never wraps. With a 32-bit uid_t, 429496729 followed by
    // 5 still passes and becomes 4294967295, which the check after the loop refuses; followed by 6
    // it is refused here.
    if (value > (kUnchanged - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (value == kUnchanged) return std::nullopt;
  return value;
}

ProgramUser ChooseProgramUser(RunningIds ids, const EnvironmentLookup& environment,
                              const AccountLookup& accounts) {
  if (ids.real != 0 && ids.effective != 0) {
    return {.startAs = StartAs::Ourselves, .account = std::nullopt};
  }
  // Exactly one id is 0 here, and the environment has not been read yet.
  if (ids.real != 0 || ids.effective != 0) return StartAsNobody();
  const std::optional<uid_t> caller = CallerUid(environment);
  if (!caller || *caller == 0) return StartAsNobody();
  std::optional<UserAccount> account = accounts(*caller);
  if (!account) return StartAsNobody();
  return {.startAs = StartAs::Account, .account = std::move(account)};
}

std::unique_ptr<IProcessLauncher> LauncherFor(const ProgramUser& user) {
  if (user.startAs == StartAs::Nobody) return nullptr;
  return std::make_unique<DetachedLauncher>(user.account);
}

}  // namespace lira
