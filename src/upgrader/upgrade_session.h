// What the upgrade window does, apart from the toolkit: the views it shows, the waiting ticks,
// the single update tick and its outcome.
#pragma once

#include <string>

#include "upgrader/client_waiter.h"
#include "upgrader/file_ops.h"
#include "upgrader/params.h"
#include "upgrader/process_table.h"
#include "upgrader/program_launcher.h"
#include "upgrader/replace_files.h"

namespace lira {

enum class UperStep { Waiting = 0, Replacing = 1, Failed = 2 };

// Client heights of the three views.
int PanelHeight(UperStep step);

class IUperView : public IReplaceProgress {
 public:
  virtual void ShowPanel(UperStep step) = 0;
  virtual void SetDownloadAddress(const std::u16string& address) = 0;
  // The standard error box; the window stays as it is.
  virtual void ShowErrorBox(const std::u16string& message) = 0;
  virtual void CloseWindow() = 0;
};

class UpgradeSession {
 public:
  UpgradeSession(const TParams& params, IUperView& view, IProcessTable& processes, IFileOps& files,
                 IProgramLauncher& launcher);

  // The window is shown: the waiting view.
  void FormShow();
  // One tick of the waiting timer; true when the waiting is over.
  bool WaitingTick() { return waiter_.Tick(); }
  int TickCount() const { return waiter_.TickCount(); }
  // The single update tick: replace, then start the client and close, or show the failure view.
  void DoUpdate();

 private:
  const TParams& params_;
  IUperView& view_;
  IFileOps& files_;
  IProgramLauncher& launcher_;
  ClientWaiter waiter_;
};

}  // namespace lira
