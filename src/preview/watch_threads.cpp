/*
 * Implements the two watches as objects created on first use and retargeted afterwards, so
 * repeated calls do not pile up threads.
 */
#include "parentlink/watch_thread.h"
#include "preview/watchdogs.h"

namespace lira {
namespace {

constexpr std::int32_t kFormMaxMisses = 15;
constexpr std::int32_t kParentMaxMisses = 3;

class WatchThreads final : public IWatchdogs {
 public:
  // Also covers an owner that did not call Stop; a second Stop finds both pointers empty and does
  // nothing.
  ~WatchThreads() override { Stop(); }

  void WatchForm(WindowHandle form) override {
    // After Stop the pointer is empty again, so a later call starts a new watch.
    if (hangWatch_) {
      hangWatch_->SetWindow(form);
    } else {
      hangWatch_ =
          std::make_unique<AnswerWatch>(form, CM_ALIVE_PROBE, CM_ALIVE_PROBE, kFormMaxMisses);
    }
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
    parentWatch_.reset();
  }

 private:
  std::unique_ptr<AnswerWatch> hangWatch_;
  std::unique_ptr<WindowExistsWatch> parentWatch_;
};

}  // namespace

std::unique_ptr<IWatchdogs> MakeWatchThreads() { return std::make_unique<WatchThreads>(); }

}  // namespace lira
