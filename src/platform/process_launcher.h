// Starts programs from an argument vector, never through a shell, so that an address or a path
// taken from a mail is always exactly one argument whatever characters it holds.
#pragma once

#include <string>
#include <vector>

namespace lira {

class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;
  // argv[0] is looked up in PATH when it holds no "/". True when the program was started.
  virtual bool Launch(const std::vector<std::string>& argv) = 0;
};

// Starts detached children (reaped by the system, descriptors not inherited).
ProcessLauncher& SystemLauncher();

}  // namespace lira
