/*
 * Reads the time through a replaceable function pointer that starts at the monotonic clock.
 */
#include "platform/tick_clock.h"

#include <atomic>
#include <ctime>

namespace lira {
namespace {

std::uint32_t MonotonicTicks() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const auto ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                  static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
  // Keeps the low 32 bits, so the value starts again at 0 after 4294967296 ms, about 49.7 days.
  return static_cast<std::uint32_t>(ms);
}

std::atomic<TickSource> g_source{&MonotonicTicks};

}  // namespace

std::uint32_t MillisecondClock() { return g_source.load(std::memory_order_relaxed)(); }

void SetTickSource(TickSource source) {
  g_source.store(source ? source : &MonotonicTicks, std::memory_order_relaxed);
}

}  // namespace lira
