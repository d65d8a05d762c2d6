// A local user account as a program started on that user's behalf needs it: the ids it runs
// with and the names its environment carries.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace lira {

struct UserAccount {
  uid_t uid = 0;
  gid_t gid = 0;              // the primary group
  std::vector<gid_t> groups;  // every group of the account, the primary one included
  std::string name;
  std::string home;
  std::string shell;
};

// The account of uid from the password and group databases; nullopt when there is none.
std::optional<UserAccount> LookUpAccount(uid_t uid);

}  // namespace lira
