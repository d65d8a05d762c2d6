// The hang watch's decision: the main loop stamps a beat, the watch thread asks whether the last
// beat is older than the hang time. Nothing round the X server: a loop that runs beats.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/tick_clock.h"

namespace lira {

class Heartbeat {
 public:
  // Counts as a first beat, so that a loop that never starts is found stalled too.
  explicit Heartbeat(std::chrono::milliseconds hangTime, TickSource now = MillisecondClock);

  // Any thread; the main loop calls it on a timer.
  void Beat() { lastBeat_.store(now_()); }
  // Any thread: whether more than the hang time has passed since the last beat.
  bool Stalled() const;

 private:
  const std::uint32_t hangTimeMs_;
  const TickSource now_;
  std::atomic<std::uint32_t> lastBeat_;
};

}  // namespace lira
