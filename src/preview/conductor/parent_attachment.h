// The preview's place in the client's window: the parent window it fills, the window told of a
// crash, and the watches that end the process when the client is gone or the preview hangs.
#pragma once

#include <functional>
#include <memory>

#include "preview/conductor/client_channel.h"
#include "preview/conductor/form_timer.h"
#include "preview/conductor/preview_window_system.h"
#include "preview/conductor/watchdogs.h"

namespace lira {

class ParentAttachment {
 public:
  // `terminate` ends the process at once with exit code 0; the exit watch calls it when the
  // parent window or the channel's report window has been gone for a while.
  ParentAttachment(IPreviewWindowSystem& windows, IFormTimerFactory& timers,
                   std::unique_ptr<IWatchdogs> watchdogs, std::function<void()> terminate,
                   const ClientChannel& channel);
  // Stops the watches and tells the crash handler of no window.
  ~ParentAttachment();
  ParentAttachment(const ParentAttachment&) = delete;
  ParentAttachment& operator=(const ParentAttachment&) = delete;

  // Starts watching the main loop for a hang.
  void WatchMainLoop();
  // Stops the watches, waiting for each; before a teardown that no longer answers them.
  void StopWatches();
  // Places the form into `parent` (0: out of any parent) and watches it.
  void AttachTo(WindowHandle parent);
  // The window the crash handler tells of a crash; 0 for none.
  void SetCrashNoticeTarget(WindowHandle window);
  void Detach();

  WindowHandle ParentWindow() const { return parentWindow_; }

 private:
  void ExitWatchTick();

  IPreviewWindowSystem& windows_;
  std::unique_ptr<IWatchdogs> watchdogs_;
  std::function<void()> terminate_;
  const ClientChannel& channel_;
  WindowHandle parentWindow_ = 0;
  std::unique_ptr<IFormTimer> exitWatch_;
  int exitWatchFailures_ = 0;  // in a row
};

}  // namespace lira
