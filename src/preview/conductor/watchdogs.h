// The two watch threads that end the process when the client's window is gone or the main loop
// stops running, behind an interface so the form's logic is tested without them.
#pragma once

#include <memory>

#include "platform/window_message.h"

namespace lira {

class IWatchdogs {
 public:
  virtual ~IWatchdogs() = default;
  // Watches the main loop's heartbeat from now on; later calls change nothing.
  virtual void WatchMainLoop() = 0;
  // Checks that the parent window exists; a later call retargets the check.
  virtual void WatchParent(WindowHandle parent) = 0;
  // Stops the heartbeat watch, then the parent check, waiting for each thread.
  virtual void Stop() = 0;
};

// The real watches: a main loop that has not run for 16 s, or a parent missing at more than 3
// checks in a row, ends the process.
std::unique_ptr<IWatchdogs> MakeWatchThreads();

}  // namespace lira
