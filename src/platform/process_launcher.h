// Starts programs from an argument vector, never through a shell, so that an address or a path
// taken from a mail is always exactly one argument whatever characters it holds.
#pragma once

#include <string>
#include <vector>

namespace lira {

class IProcessLauncher {
 public:
  virtual ~IProcessLauncher() = default;
  // argv[0] is looked up in PATH when it holds no "/". True when the program was started.
  virtual bool Launch(const std::vector<std::string>& argv) = 0;
};

// Starts detached children (reaped by the system, descriptors not inherited).
IProcessLauncher& SystemLauncher();

// True when argv names a program and no argument holds a NUL, which would silently cut it short.
bool IsWholeArgv(const std::vector<std::string>& argv);

}  // namespace lira
