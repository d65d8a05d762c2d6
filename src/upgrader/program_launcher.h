// Starting the client after a successful upgrade.
#pragma once

#include <string>

namespace lira {

class IProgramLauncher {
 public:
  virtual ~IProgramLauncher() = default;
  // Starts the program with no arguments, detached from us; false when it could not start.
  virtual bool StartProgram(const std::u16string& path) = 0;
};

// posix_spawn in a new session, standard input from /dev/null, none of our other descriptors.
class SpawnLauncher : public IProgramLauncher {
 public:
  bool StartProgram(const std::u16string& path) override;
};

}  // namespace lira
