/*
 * Checks LookUpAccount against the system's own account database: a known id must give a filled
 * account, an unknown one no value.
 */
#include "platform/user_account.h"

#include <gtest/gtest.h>
#include <pwd.h>

namespace lira {
namespace {

TEST(UserAccountTest, NobodyHasItsIdsNamesAndGroups) {
  const std::optional<UserAccount> nobody = LookUpAccount(65534);
  ASSERT_TRUE(nobody.has_value()) << "Debian always has nobody (65534)";
  EXPECT_EQ(nobody->uid, 65534u);
  EXPECT_EQ(nobody->name, "nobody");
  EXPECT_EQ(nobody->gid, getpwuid(65534)->pw_gid);
  EXPECT_EQ(nobody->home, getpwuid(65534)->pw_dir);
  EXPECT_FALSE(nobody->shell.empty());
  EXPECT_NE(std::find(nobody->groups.begin(), nobody->groups.end(), nobody->gid),
            nobody->groups.end())
      << "the primary group is one of its groups";
}

TEST(UserAccountTest, UnknownIdHasNoAccount) {
  // The result means something only if the id is really free on this machine, so getpwuid is asked
  // first.
  const uid_t unknown = 4000000000u;
  ASSERT_EQ(getpwuid(unknown), nullptr);
  EXPECT_FALSE(LookUpAccount(unknown).has_value());
}

}  // namespace
}  // namespace lira
