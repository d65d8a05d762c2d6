// The waiting step: once a second, look for the client's process; end it from the 30th tick on;
// stop waiting when it is gone, and after the 34th tick whatever the list shows.
#pragma once

#include <string>

#include "upgrader/process_table.h"

namespace lira {

class ClientWaiter {
 public:
  static constexpr unsigned kFirstIntervalMs = 10;
  static constexpr unsigned kIntervalMs = 1000;
  // Interval between ticks after the first: LIRAPATCH_WAIT_INTERVAL_MS from the environment
  // (1 to 1000; tests use it to go through the ticks faster), else kIntervalMs.
  static unsigned IntervalMs();
  static constexpr int kKillFromTick = 30;
  static constexpr int kLastTick = 34;

  // exe: the client's image name; empty means nothing to wait for.
  ClientWaiter(IProcessTable& processes, std::u16string exe);

  // One tick; true when the waiting is over. An error in a tick keeps the waiting going.
  bool Tick();
  // Ticks so far (the first tick sees 1).
  int TickCount() const { return ticks_; }

 private:
  bool Look(int n);

  IProcessTable& processes_;
  std::u16string exe_;
  int ticks_ = 0;
};

}  // namespace lira
