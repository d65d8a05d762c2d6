/*
 * Checks who programs are started as when the upgrader may be running as root for somebody else.
 * ChooseProgramUser gets the real and effective ids and two lookups, for variables and for
 * accounts; World supplies both, so neither the test's own environment nor the system's accounts
 * matter. The answer is ourselves, a given account or nobody, and LauncherFor turns it into a
 * launcher, or into null for nobody.
 */
#include "upgrader/program_user.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace lira {
namespace {

constexpr uid_t kNobody = 65534;
constexpr uid_t kUser = 1000;

// The environment and the accounts a case sees: only these two users exist.
struct World {
  std::map<std::string, std::string> env;

  ProgramUser Choose(RunningIds ids) const {
    return ChooseProgramUser(
        ids,
        [this](const char* name) {
          const auto it = env.find(name);
          // Null for a variable that is not set, as getenv does it. That keeps a missing variable
          // apart from an empty one, which counts as malformed.
          return it == env.end() ? nullptr : it->second.c_str();
        },
        [](uid_t uid) -> std::optional<UserAccount> {
          if (uid != kNobody && uid != kUser) return std::nullopt;
          UserAccount account;
          account.uid = uid;
          // Differs from the uid on purpose, so a group id taken from the uid would be noticed.
          account.gid = uid + 1;
          return account;
        });
  }
};

constexpr RunningIds kRoot{.real = 0, .effective = 0};

struct Case {
  const char* what;
  RunningIds ids;
  std::map<std::string, std::string> env;
  StartAs startAs;
  // Left at 0 where no account is expected; it is compared just when there is one.
  uid_t uid = 0;  // for StartAs::Account
};

TEST(ProgramUserTest, ChoosesWhoProgramsAreStartedAs) {
  // Variables count only when both ids are 0. Each one set must then be plain decimal digits for a
  // known account other than root, and two must agree: one malformed value spoils a good one. The
  // long numbers test overflow: 4294967296 is 2^32 and would become 0 in 32 bits, and
  // 18446744073709552616 is 2^64 + 1000 and would become kUser in 64. 0x3e8 is 1000 as well, but
  // not in decimal.
  const Case cases[] = {
      {"not root: ourselves, the variables aside",
       {kUser, kUser},
       {{"SUDO_UID", "65534"}},
       StartAs::Ourselves},
      {"not root, without variables", {kUser, kUser}, {}, StartAs::Ourselves},
      {"root through sudo", kRoot, {{"SUDO_UID", "65534"}}, StartAs::Account, kNobody},
      {"root through pkexec", kRoot, {{"PKEXEC_UID", "1000"}}, StartAs::Account, kUser},
      {"both, agreeing",
       kRoot,
       {{"SUDO_UID", "1000"}, {"PKEXEC_UID", "1000"}},
       StartAs::Account,
       kUser},
      {"leading zeros are still decimal",
       kRoot,
       {{"SUDO_UID", "0065534"}},
       StartAs::Account,
       kNobody},
      {"root for nobody known", kRoot, {}, StartAs::Nobody},
      {"both, disagreeing",
       kRoot,
       {{"SUDO_UID", "1000"}, {"PKEXEC_UID", "65534"}},
       StartAs::Nobody},
      {"one good, one malformed",
       kRoot,
       {{"SUDO_UID", "1000"}, {"PKEXEC_UID", "1000x"}},
       StartAs::Nobody},
      {"root's own id", kRoot, {{"SUDO_UID", "0"}}, StartAs::Nobody},
      {"root's own id, padded", kRoot, {{"PKEXEC_UID", "000"}}, StartAs::Nobody},
      {"no such account", kRoot, {{"SUDO_UID", "4242"}}, StartAs::Nobody},
      {"trailing junk", kRoot, {{"SUDO_UID", "65534x"}}, StartAs::Nobody},
      {"negative", kRoot, {{"SUDO_UID", "-1"}}, StartAs::Nobody},
      {"plus sign", kRoot, {{"SUDO_UID", "+1000"}}, StartAs::Nobody},
      {"leading blank", kRoot, {{"SUDO_UID", " 1000"}}, StartAs::Nobody},
      {"trailing blank", kRoot, {{"SUDO_UID", "1000 "}}, StartAs::Nobody},
      {"empty", kRoot, {{"SUDO_UID", ""}}, StartAs::Nobody},
      {"hexadecimal", kRoot, {{"SUDO_UID", "0x3e8"}}, StartAs::Nobody},
      {"the all-ones id, 'unchanged' to setuid",
       kRoot,
       {{"SUDO_UID", "4294967295"}},
       StartAs::Nobody},
      {"one above uid_t, wrapping to 0", kRoot, {{"SUDO_UID", "4294967296"}}, StartAs::Nobody},
      {"far too long, wrapping to 1000",
       kRoot,
       {{"SUDO_UID", "18446744073709552616"}},
       StartAs::Nobody},
      {"set-uid start: the environment is the caller's",
       {kUser, 0},
       {{"SUDO_UID", "65534"}},
       StartAs::Nobody},
      {"root who gave up its effective id for a while",
       {0, kUser},
       {{"SUDO_UID", "65534"}},
       StartAs::Nobody},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramUser user = World{c.env}.Choose(c.ids);
    EXPECT_EQ(user.startAs, c.startAs);
    // An account must be there exactly when the answer is Account. As an ASSERT it ends the test
    // at the first case that breaks this.
    ASSERT_EQ(user.account.has_value(), c.startAs == StartAs::Account);
    if (user.account) {
      EXPECT_EQ(user.account->uid, c.uid);
      EXPECT_EQ(user.account->gid, c.uid + 1) << "the account's own group";
    }
  }
}

// Null is what stops a start, so it may come for Nobody alone. Nothing is launched here, which is
// why a default account will do.
TEST(ProgramUserTest, OnlyNobodyGetsNoLauncher) {
  EXPECT_EQ(LauncherFor({.startAs = StartAs::Nobody, .account = std::nullopt}), nullptr);
  EXPECT_NE(LauncherFor({.startAs = StartAs::Ourselves, .account = std::nullopt}), nullptr);
  EXPECT_NE(LauncherFor({.startAs = StartAs::Account, .account = UserAccount()}), nullptr);
}

}  // namespace
}  // namespace lira
