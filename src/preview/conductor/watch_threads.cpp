#include "parentlink/heartbeat.h"
#include "parentlink/main_loop_beat.h"
#include "parentlink/watch_thread.h"
#include "preview/conductor/watchdogs.h"

namespace lira {
namespace {

// A loop stopped for sixteen one-second checks is hung. The last beat may be up to one interval
// older than the stop, so the process ends 16 to 18 s after it, as sixteen failed probes did at
// the soonest.
constexpr std::chrono::milliseconds kBeatInterval = kWatchCycle;
constexpr std::chrono::milliseconds kHangTime = 16 * kWatchCycle + kBeatInterval;
constexpr std::int32_t kParentMaxMisses = 3;

class WatchThreads final : public IWatchdogs {
 public:
  ~WatchThreads() override { Stop(); }

  void WatchMainLoop() override {
    if (hangWatch_) return;
    heartbeat_.Beat();  // the hang time counts from here, not from our construction
    beat_ = std::make_unique<MainLoopBeat>(heartbeat_, kBeatInterval);
    hangWatch_ =
        std::make_unique<WatchThread>(0, kWatchCycle, [this] { return !heartbeat_.Stalled(); });
  }

  void WatchParent(WindowHandle parent) override {
    if (parentWatch_) {
      parentWatch_->SetWindow(parent);
    } else {
      parentWatch_ = std::make_unique<WindowExistsWatch>(parent, kParentMaxMisses);
    }
  }

  void Stop() override {
    hangWatch_.reset();
    beat_.reset();
    parentWatch_.reset();
  }

 private:
  Heartbeat heartbeat_{kHangTime};
  std::unique_ptr<MainLoopBeat> beat_;
  std::unique_ptr<WatchThread> hangWatch_;
  std::unique_ptr<WindowExistsWatch> parentWatch_;
};

}  // namespace

std::unique_ptr<IWatchdogs> MakeWatchThreads() { return std::make_unique<WatchThreads>(); }

}  // namespace lira
