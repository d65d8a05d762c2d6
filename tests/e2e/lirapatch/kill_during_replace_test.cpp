// Lirapatch's file replacement killed with SIGKILL at random moments: afterwards every installed
// file holds either its old or its new bytes, never a mix, a partial copy, or nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/temp_tree.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct InstalledFile {
  std::string relative;              // "/" separated
  std::optional<std::string> older;  // nothing: the update adds the file
  std::string newer;
};

std::string Bytes(std::mt19937& random, std::size_t size) {
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Files of many sizes, in nested folders; old and new of the same size too, so that a copy that
// stopped half-way could not pass for either.
std::vector<InstalledFile> Installation(std::mt19937& random) {
  const std::size_t sizes[] = {1, 100, 4096, 65543, 300000, 1 << 20};
  std::vector<InstalledFile> files;
  for (std::size_t i = 0; i < 18; ++i) {
    const std::size_t size = sizes[i % std::size(sizes)];
    InstalledFile file;
    file.relative = (i % 3 == 0   ? ""
                     : i % 3 == 1 ? "lib/"
                                  : "res/img/") +
                    std::to_string(i) + (i % 2 ? ".dll" : ".dat");
    file.newer = Bytes(random, size);
    if (i % 6 != 5) file.older = Bytes(random, i % 4 == 0 ? size : size / 2 + 1);
    files.push_back(std::move(file));
  }
  files.push_back({"empty.txt", std::string("old"), ""});
  return files;
}

using Tree = lira::test::TempTree;

std::optional<std::string> Content(const Tree& tree, const std::string& relative) {
  if (!tree.Exists(relative)) return std::nullopt;
  return tree.Read(relative);
}

// The installation and the update as lirapatch finds them: a snapshot with Windows separators.
void Prepare(const Tree& tree, const std::vector<InstalledFile>& files) {
  std::string snapshot = "C:\\Update\\\r\n";
  for (const auto& file : files) {
    if (file.older) tree.Write("inst/" + file.relative, *file.older);
    tree.Write("upd/" + file.relative, file.newer);
    std::string windowsName = file.relative;
    for (char& c : windowsName) c = c == '/' ? '\\' : c;
    snapshot += windowsName + "|1|2|3\r\n";
  }
  tree.Write("upd/snap.txt", snapshot);
}

class Driver {
 public:
  explicit Driver(const Tree& tree) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string snap = "-SnapFile:" + tree.Path("upd/snap.txt").string();
    const std::string to = "-ToPath:" + tree.Path("inst").string();
    const char* argv[] = {REPLACE_DRIVER_PATH, "-Lan:EN", snap.c_str(), to.c_str(), nullptr};
    if (posix_spawn(&pid_, REPLACE_DRIVER_PATH, &actions, nullptr, const_cast<char**>(argv),
                    environ) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    notices_ = fds[0];
  }
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;
  ~Driver() {
    if (pid_ > 0) Kill();
    if (notices_ >= 0) close(notices_);
  }
  bool Started() const { return pid_ > 0; }
  // Waits until the driver begins its count-th file (or ends).
  void AwaitFile(int count) {
    char c;
    for (int i = 0; i < count && read(notices_, &c, 1) == 1; ++i) {
    }
  }
  // The wait status.
  int Kill() {
    kill(pid_, SIGKILL);
    return Wait();
  }
  int Wait() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int notices_ = -1;
};

// Every installed file is old or new; counts how many are new.
int CheckFiles(const Tree& tree, const std::vector<InstalledFile>& files, int run) {
  int newer = 0;
  for (const auto& file : files) {
    const auto now = Content(tree, "inst/" + file.relative);
    if (now == file.newer) {
      ++newer;
    } else if (now != file.older) {
      ADD_FAILURE() << "run " << run << ": " << file.relative << " holds "
                    << (now ? std::to_string(now->size()) + " bytes of neither version"
                            : std::string("nothing"));
    }
  }
  return newer;
}

int HiddenLeftovers(const Tree& tree) {
  int count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(tree.Path("inst"))) {
    if (entry.path().filename().string().starts_with(".")) ++count;
  }
  return count;
}

int EnvOr(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

TEST(KillDuringReplaceTest, UninterruptedRunInstallsEveryNewFile) {
  std::mt19937 random(1);
  const auto files = Installation(random);
  Tree tree;
  Prepare(tree, files);
  Driver driver(tree);
  ASSERT_TRUE(driver.Started());
  const int status = driver.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(CheckFiles(tree, files, 0), static_cast<int>(files.size()));
  EXPECT_FALSE(fs::exists(tree.Path("upd")));
}

// LIRA_CRASH_RUNS and LIRA_CRASH_SEED change the number of runs and the random choices.
TEST(KillDuringReplaceTest, EveryFileIsOldOrNewAfterAKillAtAnyMoment) {
  const int runs = EnvOr("LIRA_CRASH_RUNS", 100);
  std::mt19937 random(static_cast<unsigned>(EnvOr("LIRA_CRASH_SEED", 20261216)));
  const auto files = Installation(random);
  const int count = static_cast<int>(files.size());
  int done = 0, killed = 0, finished = 0, partlyNew = 0, leftovers = 0;
  for (int run = 1; run <= runs; ++run) {
    ++done;
    Tree tree;
    Prepare(tree, files);
    // Kill while a chosen file is being copied, a random moment after it began.
    const int file = std::uniform_int_distribution<int>(0, count)(random);
    const int delayMicros = std::uniform_int_distribution<int>(0, 3000)(random);
    Driver driver(tree);
    ASSERT_TRUE(driver.Started());
    driver.AwaitFile(file);
    usleep(static_cast<useconds_t>(delayMicros));
    const int status = driver.Kill();
    const bool wasKilled = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    killed += wasKilled;
    finished += !wasKilled;
    const int newer = CheckFiles(tree, files, run);
    partlyNew += newer > 0 && newer < count;
    leftovers += HiddenLeftovers(tree);
    if (HasFailure()) break;
  }
  std::cout << "runs " << done << ", killed " << killed << ", finished before the kill " << finished
            << ", runs left with old and new files side by side " << partlyNew
            << ", hidden temporary files left behind " << leftovers << "\n";
  RecordProperty("killed", killed);
  RecordProperty("partly_new", partlyNew);
  EXPECT_GT(killed, done / 2) << "the kills should mostly land during the replacement";
}

}  // namespace
