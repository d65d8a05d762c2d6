// A timer of the preview: fires every interval on the main loop while started. The decisions of
// the preview take timers through this interface so they are tested with a fake clock.
#pragma once

#include <functional>
#include <memory>

namespace lira {

class IFormTimer {
 public:
  virtual ~IFormTimer() = default;

  // Starting a running timer restarts its interval.
  virtual void Start() = 0;
  virtual void Stop() = 0;
};

// Creates timers; the GTK host makes main-loop timers, tests make fakes.
class IFormTimerFactory {
 public:
  virtual ~IFormTimerFactory() = default;
  // `onTimer` runs on each firing; it may stop or restart the timer.
  virtual std::unique_ptr<IFormTimer> Create(int intervalMs, std::function<void()> onTimer) = 0;
};

// Main-loop timers of GLib.
std::unique_ptr<IFormTimerFactory> MakeMainLoopTimerFactory();

}  // namespace lira
