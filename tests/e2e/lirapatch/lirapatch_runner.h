// Runs the real lirapatch for end-to-end tests: its status lines (LIRAPATCH_STATUS) are
// collected from stderr, and its window is found and closed through X.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace lira::test {

using namespace std::chrono_literals;

class LirapatchRunner {
 public:
  // env comes before ours; SUDO_UID and PKEXEC_UID are only those that env holds.
  LirapatchRunner(const std::vector<std::string>& args, const std::vector<std::string>& env);
  LirapatchRunner(const LirapatchRunner&) = delete;
  LirapatchRunner& operator=(const LirapatchRunner&) = delete;
  ~LirapatchRunner();

  // The first status line (without "lirapatch: ") that begins with prefix.
  std::optional<std::string> WaitForLine(const std::string& prefix,
                                         std::chrono::milliseconds timeout = 20s);
  bool HasLine(const std::string& prefix);
  int CountLines(const std::string& prefix);
  // Exit code, or nullopt when it is still running after the time-out.
  std::optional<int> WaitExit(std::chrono::milliseconds timeout = 20s);

  // The program's top-level window (0 when none appears in time).
  Window FindWindow(std::chrono::milliseconds timeout = 10s);
  // Client size of the window once it equals the wanted height, else the last one seen.
  std::pair<int, int> WindowSize(int wantedHeight, std::chrono::milliseconds timeout = 5s);
  std::string WindowTitle();
  // Asks the window to close as a window manager would (WM_DELETE_WINDOW).
  void RequestClose();
  // Pings the window as a window manager does (_NET_WM_PING); true when it answers in time,
  // which only a window whose main loop runs does.
  bool Ping(std::chrono::milliseconds timeout = 20s);

 private:
  void ReadLines(int fd);

  pid_t pid_ = 0;
  std::optional<int> exitCode_;
  Display* display_ = nullptr;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  long pings_ = 0;
};

// A child process that the test starts and reaps.
class ChildProcess {
 public:
  ChildProcess(const std::string& path, const std::vector<std::string>& args);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();
  bool Running();
  bool EndedWithin(std::chrono::milliseconds timeout);
  // True when the process was ended by SIGKILL (waits up to the time-out).
  bool KilledWithin(std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = 0;
  std::optional<int> status_;
};

}  // namespace lira::test
