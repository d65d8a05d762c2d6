/*
 * Reads the kernel's status text for this process and decides from the tracer's entry alone.
 */
#include "platform/debugger.h"

#include <fstream>
#include <string>

namespace lira {

bool IsTracedByDebugger() {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = "TracerPid:";
  while (std::getline(status, line)) {
    if (line.compare(0, key.size(), key) != 0) continue;
    const auto value = line.find_first_not_of(" \t", key.size());
    return value != std::string::npos && line.compare(value, std::string::npos, "0") != 0;
  }
  // An unreadable status file also ends here, as untraced.
  return false;
}

}  // namespace lira
