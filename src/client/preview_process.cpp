/*
 * Spawns a program, waits for it through a pidfd and keeps its exit code. Once exitCode_ is set
 * the child has been reaped, so neither WaitForExit nor Kill touches its pid again, which the
 * system may have given to another process.
 */
#include "client/preview_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lira {
namespace {

int OpenPidFd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child ended by SIGKILL, signal 9, gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

PreviewProcess::~PreviewProcess() {
  if (Started() && !exitCode_) {
    Kill();
    WaitForExit(std::chrono::seconds(5));
  }
  if (pidFd_ >= 0) close(pidFd_);
}

bool PreviewProcess::Start(const std::string& exe, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(exe.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  pid_ = pid;
  // A client may start the preview again after the last one ended.
  if (pidFd_ >= 0) close(pidFd_);
  pidFd_ = OpenPidFd(pid);
  // Without the reset WaitForExit would return the last process's code at once.
  exitCode_.reset();
  return true;
}

std::optional<int> PreviewProcess::WaitForExit(std::chrono::milliseconds timeout) {
  if (exitCode_ || !Started()) return exitCode_;
  if (pidFd_ >= 0) {
    pollfd fd{pidFd_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
  }
  int status = 0;
  // After poll has reported the pidfd readable the child has ended, so waitpid returns at once;
  // without a pidfd WNOHANG keeps it from blocking.
  const int flags = pidFd_ >= 0 ? 0 : WNOHANG;
  if (waitpid(pid_, &status, flags) != pid_) return std::nullopt;
  exitCode_ = ExitCodeOf(status);
  return exitCode_;
}

void PreviewProcess::Kill() {
  if (Started() && !exitCode_) kill(pid_, SIGKILL);
}

}  // namespace lira
