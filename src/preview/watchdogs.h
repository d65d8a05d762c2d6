// The two watch threads that end the process when the client's window is gone or the form
// stops answering, behind an interface so the form's logic is tested without them.
#pragma once

#include <memory>

#include "platform/window_message.h"

namespace lira {

class IWatchdogs {
 public:
  virtual ~IWatchdogs() = default;
  // Probes the form's window with CM_ALIVE_PROBE; a later call retargets the probe.
  virtual void WatchForm(WindowHandle form) = 0;
  // Checks that the parent window exists; a later call retargets the check.
  virtual void WatchParent(WindowHandle parent) = 0;
  // Stops the probe, then the parent check, waiting for each thread.
  virtual void Stop() = 0;
};

// The real watches: 15 unanswered probes or more than 3 missing parents end the process.
std::unique_ptr<IWatchdogs> MakeWatchThreads();

}  // namespace lira
