// A launcher that records each argument vector instead of starting anything, and succeeds or
// fails as told.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/process_launcher.h"

namespace lira::test {

class RecordingLauncher : public IProcessLauncher {
 public:
  bool Launch(const std::vector<std::string>& argv) override {
    launched.push_back(argv);
    if (results.empty()) return true;
    const bool result = results.front();
    results.pop_front();
    return result;
  }

  std::vector<std::vector<std::string>> launched;
  std::deque<bool> results;  // one per launch; true once they run out
};

}  // namespace lira::test
