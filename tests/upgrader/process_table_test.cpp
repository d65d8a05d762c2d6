/*
 * Looks up and kills real processes by the name of their executable, after checking the name
 * comparison on plain strings. The fixture copies sleep under a name of its own, Start launches it
 * and records the child, and TearDown kills and reaps whatever is still recorded. A test that has
 * already reaped its children must therefore empty that list.
 */
#include "upgrader/process_table.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/temp_tree.h"
#include "textutil/encoding.h"

// POSIX leaves this declaration to the program; posix_spawn gets it so that the child inherits the
// environment.
extern char** environ;

namespace lira {
namespace {

TEST(ImageNameMatchesTest, WholeNameOrFileNamePartInAnyAsciiCase) {
  EXPECT_TRUE(ImageNameMatches(u"/opt/zelq/Morvel", u"Morvel"));
  EXPECT_TRUE(ImageNameMatches(u"/opt/zelq/MORVEL", u"morvel"));
  EXPECT_TRUE(ImageNameMatches(u"Morvel", u"morvel"));
  // A wanted name is compared with the whole image name or with the part after the last slash, not
  // with a longer tail of the path.
  EXPECT_FALSE(ImageNameMatches(u"/opt/zelq/Morvel", u"zelq/Morvel"));
  EXPECT_FALSE(ImageNameMatches(u"/opt/zelq/Morvel2", u"Morvel"));
  // Two empty names are equal but still no match. The next line shows that case is ignored for
  // ASCII letters alone.
  EXPECT_FALSE(ImageNameMatches(u"", u""));
  EXPECT_FALSE(ImageNameMatches(u"/opt/zelq/Ä", u"ä"));
}

// A copy of sleep under a name of its own, so no other process shares it.
class ProcProcessTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    name = "LiraStub" + std::to_string(getpid());
    std::filesystem::copy_file("/bin/sleep", tree.Path(name));
  }
  void TearDown() override {
    // A recorded child has not been reaped, so its id cannot have passed to another process.
    // waitpid then clears the zombie that the kill leaves.
    for (const pid_t pid : children) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  pid_t Start() {
    const std::string path = tree.Path(name).string();
    // posix_spawn wants pointers to non-const but does not write through them. The 60 seconds
    // limit how long a child can outlive a test run that is cut short.
    char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>("60"), nullptr};
    pid_t pid = 0;
    // The error number is the return value itself, so errno is not consulted.
    EXPECT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ), 0);
    children.push_back(pid);
    return pid;
  }
  // Waits for the child to end; true when SIGKILL ended it.
  static bool EndedByKill(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  test::TempTree tree;
  std::string name;
  std::vector<pid_t> children;
  ProcProcessTable processes;
};

TEST_F(ProcProcessTableTest, FindsAndKillsEveryMatch) {
  const std::u16string upper = FromUtf8(name);
  EXPECT_FALSE(processes.ProcessExists(upper));
  // With nothing running under the name, the kill reports false instead of counting as done.
  EXPECT_FALSE(processes.KillProcessByName(upper));
  const pid_t first = Start();
  const pid_t second = Start();
  EXPECT_TRUE(processes.ProcessExists(upper));
  // "LiraStub" has 8 characters, so substr(8) is the process id and just the letters change case.
  EXPECT_TRUE(processes.ProcessExists(FromUtf8(std::string("lirastub") + name.substr(8))));
  EXPECT_FALSE(processes.ProcessExists(FromUtf8(tree.Path(name).string())));
  EXPECT_TRUE(processes.KillProcessByName(upper));
  // Waiting also reaps the children, so no zombie under the name is left for the last check, and
  // the list can be cleared before TearDown signals ids that are free again.
  EXPECT_TRUE(EndedByKill(first));
  EXPECT_TRUE(EndedByKill(second));
  children.clear();
  EXPECT_FALSE(processes.ProcessExists(upper));
}

TEST_F(ProcProcessTableTest, ReplacedExecutableStillNamesItsProcess) {
  Start();
  // The process keeps running without its file, but Linux then shows " (deleted)" behind the path
  // in /proc/PID/exe. The name must match all the same.
  std::filesystem::remove(tree.Path(name));
  EXPECT_TRUE(processes.ProcessExists(FromUtf8(name)));
}

}  // namespace
}  // namespace lira
