// What the upgrade window does, apart from the toolkit: the views it shows, the waiting ticks,
// the update and its outcome. The update runs on a worker thread, between a start and an end on
// the window's thread.
#pragma once

#include <optional>
#include <string>

#include "platform/process_launcher.h"
#include "upgrader/client_waiter.h"
#include "upgrader/file_ops.h"
#include "upgrader/params.h"
#include "upgrader/process_table.h"
#include "upgrader/replace_files.h"

namespace lira {

// Upgraded: the update is in place, but the client was not started again, since no user was
// known to start it as (see program_user.h); the window stays until the user closes it.
enum class UpgradeStep { Waiting = 0, Replacing = 1, Failed = 2, Upgraded = 3 };

// Client heights of the views.
int ViewHeight(UpgradeStep step);

class IUpgradeView {
 public:
  virtual ~IUpgradeView() = default;
  virtual void ShowView(UpgradeStep step) = 0;
  virtual void SetProgress(int percent) = 0;
  virtual void SetDownloadAddress(const std::u16string& address) = 0;
  // No browser may be started: the failure view shows the address itself for the user to open.
  virtual void ShowAddressToOpen() = 0;
  // The standard error box; the window stays as it is.
  virtual void ShowErrorBox(const std::u16string& message) = 0;
  virtual void CloseWindow() = 0;
};

// How the replacement ended: its result, or the message of an error that escaped it.
struct ReplaceOutcome {
  bool replaced = false;
  std::optional<std::u16string> error;
};

class UpgradeSession {
 public:
  // launcher starts the client and the browser; nullptr when nothing may be started.
  UpgradeSession(const UpgradeParams& params, IUpgradeView& view, IProcessTable& processes,
                 IFileOps& files, IProcessLauncher* launcher);

  // The window is shown: the waiting view.
  void ShowWaiting();
  // One tick of the waiting timer; true when the waiting is over.
  bool WaitingTick() { return waiter_.Tick(); }
  int TickCount() const { return waiter_.TickCount(); }
  // The update's start, on the window's thread: the replacing view.
  void BeginUpdate();
  // The replacement, on a worker thread: it touches only the files and the progress it is given.
  ReplaceOutcome Replace(IReplaceProgress& progress);
  // Back on the window's thread: start the client and close (or, with nothing to start it with,
  // say so), or show the failure view or the error.
  void FinishUpdate(const ReplaceOutcome& outcome);
  // The failure view's link: opens the download address in the default browser; false when
  // nothing was started.
  bool OpenDownloadLink();

 private:
  const UpgradeParams& params_;
  IUpgradeView& view_;
  IFileOps& files_;
  IProcessLauncher* launcher_;
  ClientWaiter waiter_;
  std::u16string downloadAddress_;
};

}  // namespace lira
