// A peer process for the tests, talked to through its standard input and output.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace lira {

class ChildProcess {
 public:
  // Writing to a child that ended then fails instead of ending the test with SIGPIPE.
  explicit ChildProcess(const std::vector<std::string>& argv);
  ~ChildProcess();  // kills the child if it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  // False when the child no longer reads, for example because it ended.
  bool WriteLine(const std::string& line);
  // The next output line, or nothing when none came in time or the output ended.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
  // The exit code, or nothing when the child did not exit normally in time.
  std::optional<int> WaitExit(std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string buffered_;
};

}  // namespace lira
