#include "platform/user_account.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>

namespace lira {
namespace {

std::vector<gid_t> GroupsOf(const char* name, gid_t gid) {
  int count = 16;
  std::vector<gid_t> groups;
  for (;;) {
    groups.resize(static_cast<std::size_t>(count));
    const int previous = count;
    if (getgrouplist(name, gid, groups.data(), &count) != -1) break;
    // count now holds the number needed; guard against a database that keeps growing.
    if (count <= previous) count = previous * 2;
  }
  groups.resize(static_cast<std::size_t>(count));
  return groups;
}

}  // namespace

std::optional<UserAccount> LookUpAccount(uid_t uid) {
  const long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 1024);
  passwd entry{};
  passwd* found = nullptr;
  int rc;
  while ((rc = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE) {
    buffer.resize(buffer.size() * 2);
  }
  if (rc != 0 || found == nullptr) return std::nullopt;
  UserAccount account{.uid = entry.pw_uid,
                      .gid = entry.pw_gid,
                      .groups = GroupsOf(entry.pw_name, entry.pw_gid),
                      .name = entry.pw_name,
                      .home = entry.pw_dir,
                      .shell = entry.pw_shell};
  // An empty shell means the standard one, as login(1) has it.
  if (account.shell.empty()) account.shell = "/bin/sh";
  return account;
}

}  // namespace lira
