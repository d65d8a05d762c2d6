/*
 * Keeps the form in the client's window and ends the process once that client is gone. A timer,
 * started on construction, checks the parent and the channel's report window, while the optional
 * watchdogs do their own watching. AttachTo() sets the parent for both.
 */
#include "preview/conductor/parent_attachment.h"

#include "platform/crash_handler.h"
#include "textutil/str_helpers.h"

namespace lira {
namespace {

constexpr int kExitWatchIntervalMs = 500;
// The count must exceed this: with 3, the fourth bad tick in a row terminates, about 1.5 to 2
// seconds after the window went.
constexpr int kExitWatchMaxFailures = 3;

}  // namespace

ParentAttachment::ParentAttachment(IPreviewWindowSystem& windows, IFormTimerFactory& timers,
                                   std::unique_ptr<IWatchdogs> watchdogs,
                                   std::function<void()> terminate, const ClientChannel& channel)
    : windows_(windows),
      watchdogs_(std::move(watchdogs)),
      terminate_(std::move(terminate)),
      channel_(channel),
      exitWatch_(timers.Create(kExitWatchIntervalMs, [this] { ExitWatchTick(); })) {
  exitWatch_->Start();
}

ParentAttachment::~ParentAttachment() {
  StopWatches();
  SetCrashNoticeWindow(0);
}

void ParentAttachment::WatchMainLoop() {
  if (watchdogs_) watchdogs_->WatchMainLoop();
}

void ParentAttachment::StopWatches() {
  if (watchdogs_) watchdogs_->Stop();
}

void ParentAttachment::AttachTo(WindowHandle parent) {
  // A repeated handle must not place the form again or restart the parent watch.
  if (parent == parentWindow_) return;
  parentWindow_ = parent;
  windows_.SetParentWindow(parent);
  if (watchdogs_) watchdogs_->WatchParent(parent);
}

void ParentAttachment::SetCrashNoticeTarget(WindowHandle window) { SetCrashNoticeWindow(window); }

void ParentAttachment::Detach() {
  AttachTo(0);
  SetCrashNoticeTarget(0);
}

void ParentAttachment::ExitWatchTick() {
  // A handle of 0 means none is set, which is no failure, so a detached form isn't ended for
  // lacking a parent.
  bool failed = parentWindow_ != 0 && !windows_.IsWindow(parentWindow_);
  if (const WindowHandle report = channel_.ReportWindow(); report != 0) {
    const std::u16string name = windows_.WindowClassName(report);
    // A window's existence isn't enough, as its handle may have been reused: the class must match
    // too.
    if (name.empty() || !SameTextAscii(name, kReportWindowClassName)) failed = true;
  }
  if (!failed) {
    exitWatchFailures_ = 0;
  } else if (++exitWatchFailures_ > kExitWatchMaxFailures) {
    terminate_();
  }
}

}  // namespace lira
