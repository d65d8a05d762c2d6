/*
 * Counts the ticks of the wait for a process and decides at each whether to kill it and whether
 * the wait is over.
 */
#include "upgrader/client_waiter.h"

#include <cstdlib>
#include <exception>
#include <utility>

namespace lira {

ClientWaiter::ClientWaiter(IProcessTable& processes, std::u16string exe)
    : processes_(processes), exe_(std::move(exe)) {}

unsigned ClientWaiter::IntervalMs() {
  const char* text = std::getenv("LIRAPATCH_WAIT_INTERVAL_MS");
  if (!text) return kIntervalMs;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  // "50ms", "0" and "1001" all fall back to 1000.
  if (end == text || *end != '\0' || value == 0 || value > kIntervalMs) return kIntervalMs;
  return static_cast<unsigned>(value);
}

bool ClientWaiter::Tick() {
  try {
    // Counted before the look, so a tick that throws still brings the kill nearer.
    return Look(++ticks_);
  } catch (const std::exception&) {
    return false;
  }
}

bool ClientWaiter::Look(int n) {
  if (exe_.empty()) return true;
  // Killed before the check, so the same tick may find it gone.
  if (n >= kKillFromTick) processes_.KillProcessByName(exe_);
  return !processes_.ProcessExists(exe_) || n >= kLastTick;
}

}  // namespace lira
