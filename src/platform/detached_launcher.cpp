#include "platform/detached_launcher.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>
#include <utility>

extern char** environ;

namespace lira {
namespace {

constexpr int kReportFd = 3;  // where the child reports a failure before its exec

std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Everything the child needs, made before the fork: between fork and exec only async-signal-safe
// calls are allowed, so nothing is allocated there.
struct ChildPlan {
  char** argv;
  char** envp;
  int stdinFd;
  int reportFd;
  const UserAccount* account;
};

[[noreturn]] void Fail(int reportFd) {
  const int error = errno;
  [[maybe_unused]] const ssize_t ignored = write(reportFd, &error, sizeof error);
  _exit(127);
}

// Takes the account's ids for good; false when any step fails or does not hold.
bool BecomeAccount(const UserAccount& account) {
  if (setgroups(account.groups.size(), account.groups.data()) != 0) return false;
  if (setgid(account.gid) != 0) return false;
  if (setuid(account.uid) != 0) return false;
  return getuid() == account.uid && geteuid() == account.uid && getgid() == account.gid &&
         getegid() == account.gid;
}

[[noreturn]] void RunProgram(const ChildPlan& plan) {
  int reportFd = plan.reportFd;
  // dup2 onto itself keeps close-on-exec, so a /dev/null that already is fd 0 is cleared by hand.
  if (dup2(plan.stdinFd, 0) != 0 || fcntl(0, F_SETFD, 0) != 0) Fail(reportFd);
  if (reportFd != kReportFd) {
    if (dup2(reportFd, kReportFd) != kReportFd) Fail(reportFd);
    reportFd = kReportFd;
  }
  if (fcntl(reportFd, F_SETFD, FD_CLOEXEC) != 0) Fail(reportFd);
  closefrom(kReportFd + 1);
  sigset_t none;
  sigemptyset(&none);
  if (sigprocmask(SIG_SETMASK, &none, nullptr) != 0) Fail(reportFd);
  // A failed drop must never leave the program running with our ids.
  if (plan.account && !BecomeAccount(*plan.account)) Fail(reportFd);
  // Our working folder may be root's own, which the account cannot even enter.
  if (plan.account && chdir(plan.account->home.c_str()) != 0 && chdir("/") != 0) Fail(reportFd);
  execvpe(plan.argv[0], plan.argv, plan.envp);
  Fail(reportFd);
}

// The first child leaves our session and starts the program in a second child, which init
// reaps; it ends at once, so we wait for it alone. _Fork runs no fork handlers, which are not
// async-signal-safe.
[[noreturn]] void RunDetached(const ChildPlan& plan) {
  if (setsid() < 0) Fail(plan.reportFd);
  const pid_t program = _Fork();
  if (program < 0) Fail(plan.reportFd);
  if (program == 0) RunProgram(plan);
  _exit(0);
}

bool HasName(std::string_view entry, std::string_view name) {
  return entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=';
}

}  // namespace

DetachedLauncher::DetachedLauncher(std::optional<UserAccount> account)
    : account_(std::move(account)) {}

std::vector<std::string> DetachedLauncher::ChildEnvironment() const {
  constexpr std::array<std::string_view, 4> kAccountNames = {"HOME", "USER", "LOGNAME", "SHELL"};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry = *e;
    const bool named = account_ && std::ranges::any_of(kAccountNames, [&](std::string_view n) {
                         return HasName(entry, n);
                       });
    if (!named) env.emplace_back(entry);
  }
  if (account_) {
    env.push_back("HOME=" + account_->home);
    env.push_back("USER=" + account_->name);
    env.push_back("LOGNAME=" + account_->name);
    env.push_back("SHELL=" + account_->shell);
  }
  return env;
}

bool DetachedLauncher::Launch(const std::vector<std::string>& argv) {
  if (!IsWholeArgv(argv)) return false;
  std::vector<std::string> args = argv;
  std::vector<std::string> env = ChildEnvironment();
  std::vector<char*> cargv = CStrings(args);
  std::vector<char*> cenv = CStrings(env);
  const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (devNull < 0) return false;
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    close(devNull);
    return false;
  }
  const ChildPlan plan{.argv = cargv.data(),
                       .envp = cenv.data(),
                       .stdinFd = devNull,
                       .reportFd = report[1],
                       .account = account_ ? &*account_ : nullptr};
  const pid_t child = fork();
  if (child == 0) RunDetached(plan);
  close(report[1]);
  close(devNull);
  bool started = false;
  if (child > 0) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes without a word when the program's exec succeeds.
    int error = 0;
    ssize_t n;
    while ((n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    started = n == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  close(report[0]);
  return started;
}

}  // namespace lira
