// The lirabox process that the client starts and may wait for.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace lira {

class PreviewProcess {
 public:
  PreviewProcess() = default;
  // A process still running is killed and reaped.
  ~PreviewProcess();
  PreviewProcess(const PreviewProcess&) = delete;
  PreviewProcess& operator=(const PreviewProcess&) = delete;

  // Starts `exe` with `args` after the program name; false when it could not be started.
  bool Start(const std::string& exe, const std::vector<std::string>& args);
  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  // The exit code once the process has ended within `timeout` (128 + the signal when a signal
  // ended it); nullopt while it still runs.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
  void Kill();

 private:
  pid_t pid_ = -1;
  int pidFd_ = -1;
  std::optional<int> exitCode_;
};

}  // namespace lira
