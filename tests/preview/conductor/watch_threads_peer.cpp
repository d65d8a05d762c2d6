// lirabox's own watches in a process of their own, on a clock that the test sets, with a main
// loop that never runs: a hung lirabox. stdin: "time <ms>" sets the clock (answers "ok");
// "reads <n>" answers "alive" once the watches have read the clock n more times and the process
// still runs. A watch that ends the process gives exit code 0.
#include <sys/prctl.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <string>

#include "platform/tick_clock.h"
#include "preview/conductor/watchdogs.h"

namespace {

std::atomic<std::uint32_t> g_now{0};
std::atomic<std::uint64_t> g_reads{0};

std::uint32_t TestClock() {
  const std::uint32_t now = g_now.load();
  ++g_reads;
  g_reads.notify_all();
  return now;
}

}  // namespace

int main() {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  lira::SetTickSource(&TestClock);
  const auto watches = lira::MakeWatchThreads();
  watches->WatchMainLoop();
  std::cout << "ready" << std::endl;
  std::string word;
  while (std::cin >> word) {
    std::uint64_t value = 0;
    std::cin >> value;
    if (word == "time") {
      g_now = static_cast<std::uint32_t>(value);
      std::cout << "ok" << std::endl;
    } else if (word == "reads") {
      const std::uint64_t target = g_reads.load() + value;
      // Woken by each read of the clock.
      for (std::uint64_t seen = g_reads.load(); seen < target; seen = g_reads.load()) {
        g_reads.wait(seen);
      }
      std::cout << "alive" << std::endl;
    }
  }
  return 2;
}
