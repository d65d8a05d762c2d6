#include "parentlink/heartbeat.h"

namespace lira {

Heartbeat::Heartbeat(std::chrono::milliseconds hangTime, TickSource now)
    : hangTimeMs_(static_cast<std::uint32_t>(hangTime.count())), now_(now), lastBeat_(now()) {}

bool Heartbeat::Stalled() const {
  // The beat first: read after the clock, a beat stamped in between would lie in the future and
  // look like an age of almost 2^32 ms.
  const std::uint32_t last = lastBeat_.load();
  return TicksSince(last, now_()) > hangTimeMs_;
}

}  // namespace lira
