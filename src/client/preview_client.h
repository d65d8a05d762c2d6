// What a mail client does to host the preview: start lirabox with a start message or with its
// window handles, learn the preview's message window from the first report, send actions,
// move the preview to another window and close it. Runs on the loop that serves the
// dispatcher's connection.
#pragma once

#include <functional>
#include <string>

#include "client/client_report_window.h"
#include "client/preview_process.h"

namespace lira {

class PreviewClient {
 public:
  explicit PreviewClient(MessageDispatcher& dispatcher);

  // The window that receives reports: the configuration's IPCHandle.
  WindowHandle ReportWindow() const { return reports_.Handle(); }

  // Starts `exe` with "MapID:" naming a start message that holds `config` and `firstAction`.
  // A config without IPCHandle gets the report window. False when no block could be written or
  // the program could not start.
  bool Start(const std::string& exe, ConfigRecord config, const ActionRecord& firstAction);
  // Starts `exe` with "ParentWindow:" and "IPCHandle:" only; the configuration keeps its defaults.
  bool StartWithHandles(const std::string& exe, WindowHandle parent);

  // The preview's message window, known once its first report (baResetHandle) has arrived.
  WindowHandle PreviewWindow() const { return previewWindow_; }

  // Sends an action, with a new configuration when `config` is given, to the preview's message
  // window. False before the preview is known or when no block could be written.
  bool Send(const ActionRecord& action, const ConfigRecord* config = nullptr);
  // Places the preview into another window of ours.
  bool MoveTo(WindowHandle parent, WindowHandle crashNoticeWindow = 0);
  // Asks the preview to close.
  bool Close();

  PreviewProcess& Process() { return process_; }
  const PreviewProcess& Process() const { return process_; }

  // Every report, after the client has taken what it needs from it.
  std::function<void(const ActionRecord& report)> onReport;
  std::function<void()> onCrashNotice;
  // Every release notice to the report window (see ClientReportWindow::onRelease).
  ClientReportWindow::ReleaseHandler onRelease;

 private:
  void HandleReport(const ActionRecord& report);

  ClientReportWindow reports_;
  PreviewProcess process_;
  WindowHandle previewWindow_ = 0;
};

// Posts an action written into a new block to `window`; the block's release notice comes back
// to `notifyWindow`. False when no block could be written or the window is gone.
bool PostAction(WindowHandle window, WindowHandle notifyWindow, const ActionRecord& action,
                const ConfigRecord* config = nullptr);

}  // namespace lira
