#include <glib.h>

#include "preview/conductor/form_timer.h"

namespace lira {
namespace {

class MainLoopTimer final : public IFormTimer {
 public:
  MainLoopTimer(int intervalMs, std::function<void()> onTimer)
      : interval_(intervalMs), onTimer_(std::move(onTimer)) {}
  ~MainLoopTimer() override { Stop(); }

  void Start() override {
    Stop();
    source_ = g_timeout_add(static_cast<guint>(interval_), &MainLoopTimer::Tick, this);
  }
  void Stop() override {
    if (source_ != 0) g_source_remove(source_);
    source_ = 0;
  }

 private:
  static gboolean Tick(gpointer self) {
    auto* timer = static_cast<MainLoopTimer*>(self);
    // The handler may stop, restart or keep the timer; GLib keeps the source unless told
    // otherwise, so a restart inside the handler must not be removed twice.
    const guint firing = timer->source_;
    timer->onTimer_();
    return timer->source_ == firing ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
  }

  const int interval_;
  const std::function<void()> onTimer_;
  guint source_ = 0;
};

class MainLoopTimerFactory final : public IFormTimerFactory {
 public:
  std::unique_ptr<IFormTimer> Create(int intervalMs, std::function<void()> onTimer) override {
    return std::make_unique<MainLoopTimer>(intervalMs, std::move(onTimer));
  }
};

}  // namespace

std::unique_ptr<IFormTimerFactory> MakeMainLoopTimerFactory() {
  return std::make_unique<MainLoopTimerFactory>();
}

}  // namespace lira
