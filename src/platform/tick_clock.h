// The system's millisecond clock: CLOCK_MONOTONIC truncated to 32 bits, so it wraps like the
// 32-bit times of every wire format. Everything that compares times reads this one clock, and
// tests may replace it to reach the wrap.
#pragma once

#include <cstdint>

namespace lira {

using TickSource = std::uint32_t (*)();

std::uint32_t MillisecondClock();
// nullptr restores the real clock.
void SetTickSource(TickSource source);
// Milliseconds from `from` to `now`, correct across one wrap of the clock.
inline std::uint32_t TicksSince(std::uint32_t from, std::uint32_t now) { return now - from; }

}  // namespace lira
