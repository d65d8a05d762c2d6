#include "upgrader/client_waiter.h"

#include <exception>
#include <utility>

namespace lira {

ClientWaiter::ClientWaiter(IProcessTable& processes, std::u16string exe)
    : processes_(processes), exe_(std::move(exe)) {}

bool ClientWaiter::Tick() {
  try {
    return Look(++tag_);
  } catch (const std::exception&) {
    return false;
  }
}

bool ClientWaiter::Look(int n) {
  if (exe_.empty()) return true;
  if (n >= kKillFromTick) processes_.KillProcessByName(exe_);
  return !processes_.ProcessExists(exe_) || n >= kLastTick;
}

}  // namespace lira
