// The two watches that end the process when the client's window is gone or our own window stops
// answering. Each runs on its own thread and, after more failed checks in a row than it
// tolerates, ends the process at once with exit code 0.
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

inline constexpr std::uint32_t CM_ALIVE_PROBE = 0x8221;

struct WatchTimings {
  std::chrono::milliseconds cycle{1000};         // pause before each check
  std::chrono::milliseconds probeTimeout{1000};  // how long a probe waits for its answer
};

class WatchThread {
 public:
  // Asks the thread to stop and waits for it.
  virtual ~WatchThread();
  WatchThread(const WatchThread&) = delete;
  WatchThread& operator=(const WatchThread&) = delete;

  // The owner may point the watch at another window at any time; the next check uses it.
  WindowHandle Window() const { return window_.load(std::memory_order_relaxed); }
  void SetWindow(WindowHandle window) { window_.store(window, std::memory_order_relaxed); }
  std::int32_t MaxMisses() const { return maxMisses_; }
  // How many checks have been made that did not end the process, so that a caller can wait for
  // the watch to have looked again rather than for a while.
  std::uint64_t ChecksSurvived() const { return checksSurvived_.load(); }

  // A stop cuts the pause short and skips the check that would have followed it.
  void TerminateAndWait();

  // Ends the process now with exit code 0, running no destructors and no exit handlers; only the
  // names of our open shared-memory blocks are removed, which the system would not do for us.
  [[noreturn]] static void TerminateOwnProcess();

 protected:
  using Check = std::function<bool(WindowHandle)>;
  // Starts the thread at once; `check` tells whether the window passed.
  WatchThread(WindowHandle window, std::int32_t maxMisses, std::chrono::milliseconds cycle,
              Check check);

 private:
  void Execute();
  bool PauseUnlessStopped();

  std::atomic<WindowHandle> window_;
  std::atomic<std::uint64_t> checksSurvived_{0};
  const std::int32_t maxMisses_;
  const std::chrono::milliseconds cycle_;
  const Check check_;
  std::mutex mutex_;
  std::condition_variable stopChanged_;
  bool stopRequested_ = false;
  std::thread thread_;
};

// Probes the window with a message once a cycle and expects a fixed answer.
class AnswerWatch final : public WatchThread {
 public:
  AnswerWatch(WindowHandle window, std::uint32_t probeMessage, std::uint32_t expectedAnswer,
              std::int32_t maxMisses, WatchTimings timings = {});

  const std::uint32_t ProbeMessage;
  const std::uint32_t ExpectedAnswer;
};

// Checks once a cycle that the window still exists.
class WindowExistsWatch final : public WatchThread {
 public:
  WindowExistsWatch(WindowHandle window, std::int32_t maxMisses, WatchTimings timings = {});
};

}  // namespace lira
