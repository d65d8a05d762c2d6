// The watches that end the process when the client's window is gone or our main loop stops
// running. Each runs on its own thread and, after more failed checks in a row than it tolerates,
// ends the process at once with exit code 0.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/window_message.h"

namespace lira {

inline constexpr std::chrono::milliseconds kWatchCycle{1000};

class WatchThread {
 public:
  using Check = std::function<bool()>;
  // Starts the thread at once: it pauses `cycle`, then checks; `check` tells whether all is well.
  WatchThread(std::int32_t maxMisses, std::chrono::milliseconds cycle, Check check);
  // Asks the thread to stop and waits for it.
  ~WatchThread();
  WatchThread(const WatchThread&) = delete;
  WatchThread& operator=(const WatchThread&) = delete;

  // How many checks have been made that did not end the process, so that a caller can wait for
  // the watch to have looked again rather than for a while.
  std::uint64_t ChecksSurvived() const { return checksSurvived_.load(); }

  // A stop cuts the pause short and skips the check that would have followed it.
  void TerminateAndWait();

  // Ends the process now with exit code 0, running no destructors and no exit handlers; only the
  // names of our open shared-memory blocks are removed, which the system would not do for us.
  [[noreturn]] static void TerminateOwnProcess();

 private:
  void Execute();
  bool PauseUnlessStopped();

  std::atomic<std::uint64_t> checksSurvived_{0};
  const std::int32_t maxMisses_;
  const std::chrono::milliseconds cycle_;
  const Check check_;
  std::mutex mutex_;
  std::condition_variable stopChanged_;
  bool stopRequested_ = false;
  std::thread thread_;
};

// Checks once a cycle that the window still exists.
class WindowExistsWatch {
 public:
  WindowExistsWatch(WindowHandle window, std::int32_t maxMisses,
                    std::chrono::milliseconds cycle = kWatchCycle);

  // The owner may point the watch at another window at any time; the next check uses it.
  void SetWindow(WindowHandle window) { window_.store(window, std::memory_order_relaxed); }
  std::uint64_t ChecksSurvived() const { return thread_.ChecksSurvived(); }
  void TerminateAndWait() { thread_.TerminateAndWait(); }

 private:
  std::atomic<WindowHandle> window_;  // before the thread, which reads it from its start
  WatchThread thread_;
};

}  // namespace lira
