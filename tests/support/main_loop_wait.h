// Runs the GLib main loop until a condition holds, so tests wait for events, not for time.
#pragma once

#include <chrono>
#include <functional>

namespace lira::test {

// True when done() became true before the time-out.
bool RunMainLoopUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(60));

}  // namespace lira::test
