// Real children: what a started program gets from us, and what it must not.
#include "platform/detached_launcher.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/file_wait.h"
#include "support/temp_folder.h"

namespace lira {
namespace {

using namespace std::chrono_literals;

// Writes what the shell was started with, one item a line, into $1 (renamed into place whole):
// uid, gid, supplementary groups, HOME|USER|LOGNAME|SHELL|LIRA_KEPT, standard input, open
// descriptors, blocked signals, session id, working folder.
constexpr char kRecorder[] =
    R"(exec >"$1.part"; id -u; id -g; echo $(grep ^Groups: /proc/$$/status); echo "$HOME|$USER|$LOGNAME|$SHELL|$LIRA_KEPT";)"
    R"( readlink /proc/$$/fd/0; ls -m /proc/$$/fd; grep SigBlk /proc/$$/status;)"
    R"( cut -d" " -f6 /proc/$$/stat; pwd; mv "$1.part" "$1")";

struct Record {
  std::string uid, gid, groups, names, input, descriptors, blocked, session, folder;
};

class DetachedLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Any user the child may become writes here.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::all);
    setenv("LIRA_KEPT", "kept", 1);
  }
  void TearDown() override { unsetenv("LIRA_KEPT"); }

  bool Start(DetachedLauncher& launcher) {
    return launcher.Launch({"sh", "-c", kRecorder, "sh", RecordPath()});
  }
  std::string RecordPath() const { return folder.File("record"); }

  std::optional<Record> WaitForRecord() const {
    if (!test::WaitForFile(RecordPath(), 20s)) return std::nullopt;
    std::istringstream in(test::TempFolder::Read(RecordPath()));
    Record r;
    for (std::string* field : {&r.uid, &r.gid, &r.groups, &r.names, &r.input, &r.descriptors,
                               &r.blocked, &r.session, &r.folder}) {
      std::getline(in, *field);
    }
    return r;
  }

  test::TempFolder folder;
};

TEST_F(DetachedLauncherTest, AsOurselvesTheChildKeepsOurIdsButNothingElseOfOurs) {
  // A descriptor without close-on-exec, and a blocked signal: neither may reach the child.
  const int leaked = open("/dev/null", O_RDONLY);
  sigset_t usr1, old;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &usr1, &old);
  DetachedLauncher launcher(std::nullopt);
  const bool started = Start(launcher);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  close(leaked);
  ASSERT_TRUE(started);
  const std::optional<Record> r = WaitForRecord();
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->uid, std::to_string(getuid()));
  EXPECT_EQ(r->gid, std::to_string(getgid()));
  EXPECT_EQ(r->names, std::string(std::getenv("HOME") ? std::getenv("HOME") : "") + "|" +
                          (std::getenv("USER") ? std::getenv("USER") : "") + "|" +
                          (std::getenv("LOGNAME") ? std::getenv("LOGNAME") : "") + "|" +
                          (std::getenv("SHELL") ? std::getenv("SHELL") : "") + "|kept");
  EXPECT_EQ(r->input, "/dev/null");
  EXPECT_EQ(r->descriptors, "0, 1, 2");
  EXPECT_EQ(r->blocked, "SigBlk:\t0000000000000000");
  EXPECT_NE(r->session, std::to_string(getsid(0))) << "the child left our session";
  EXPECT_EQ(r->folder, std::filesystem::current_path().string());
}

TEST_F(DetachedLauncherTest, AsAnAccountTheChildHasItsGroupsGidUidAndNames) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can start programs as another user";
  const std::optional<UserAccount> nobody = LookUpAccount(65534);
  ASSERT_TRUE(nobody.has_value());
  DetachedLauncher launcher(nobody);
  ASSERT_TRUE(Start(launcher));
  const std::optional<Record> r = WaitForRecord();
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->uid, "65534");
  EXPECT_EQ(r->gid, std::to_string(nobody->gid));
  std::string groups = "Groups:";
  for (const gid_t g : nobody->groups) groups += " " + std::to_string(g);
  EXPECT_EQ(r->groups, groups) << "the account's groups, not root's";
  EXPECT_EQ(r->names, nobody->home + "|nobody|nobody|" + nobody->shell + "|kept");
  EXPECT_EQ(r->input, "/dev/null");
  EXPECT_EQ(r->descriptors, "0, 1, 2");
  EXPECT_EQ(r->folder, std::filesystem::is_directory(nobody->home) ? nobody->home : "/")
      << "the account's home, else the root folder: never ours";
}

TEST_F(DetachedLauncherTest, NothingRunsWhenTheIdsCannotBeTaken) {
  // Root cannot take more groups than the kernel allows; others cannot change their ids at all.
  std::optional<UserAccount> account = LookUpAccount(65534);
  ASSERT_TRUE(account.has_value());
  if (geteuid() == 0) account->groups.assign(70000, account->gid);
  DetachedLauncher launcher(account);
  EXPECT_FALSE(Start(launcher));
  // Launch waits for the exec or its failure, so a program that ran has begun by now; it was
  // never started, so no record can come.
  EXPECT_FALSE(std::filesystem::exists(RecordPath()));
}

TEST_F(DetachedLauncherTest, MissingProgramOrBrokenArgumentsStartNothing) {
  DetachedLauncher launcher(std::nullopt);
  EXPECT_FALSE(launcher.Launch({"/nonexistent/program"}));
  EXPECT_FALSE(launcher.Launch({"lira-no-such-program-in-path"}));
  EXPECT_FALSE(launcher.Launch({}));
  EXPECT_FALSE(launcher.Launch({"sh", std::string("-c\0true", 7)}));
}

}  // namespace
}  // namespace lira
