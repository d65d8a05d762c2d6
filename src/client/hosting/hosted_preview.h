// One preview hosted through the C API: a display connection of its own, which the host's main
// loop watches, the client's side of the protocol on it, and the content asked for before the
// preview announced its window (the latest request wins, as it does inside the preview).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "client/preview_client.h"
#include "platform/x_connection.h"

namespace lira {

class HostedPreview {
 public:
  using ReportHandler = std::function<void(const ActionRecord& report)>;
  using CrashHandler = std::function<void()>;

  // Opens the connection; Connected() says whether that worked.
  HostedPreview();
  // A preview still running is asked to close, then killed after a short wait.
  ~HostedPreview();
  HostedPreview(const HostedPreview&) = delete;
  HostedPreview& operator=(const HostedPreview&) = delete;

  bool Connected() const { return client_.has_value(); }
  int ConnectionFd() const;

  // Starts `program` in config.ParentWindow with no content yet; reports reach the handlers.
  bool Start(const std::string& program, ConfigRecord config, ReportHandler onReport,
             CrashHandler onCrash);
  // Handles the messages waiting on the connection until none is left or Closing().
  void Dispatch();

  bool Ready() const { return client_ && client_->PreviewWindow() != 0; }
  // Shows content (a display or navigation) now, or once the preview is ready.
  bool RequestContent(ActionRecord action);
  // Any other action; false before Ready().
  bool Send(const ActionRecord& action);
  bool MoveTo(WindowHandle parent);
  // Asks the preview to close; the object stays usable for Dispatch to wind down.
  void RequestClose();
  bool Closing() const { return closing_; }
  int ProcessId() const;

 private:
  void HandleReport(const ActionRecord& report);

  XConnection connection_;
  std::optional<MessageDispatcher> dispatcher_;
  std::optional<PreviewClient> client_;
  ReportHandler onReport_;
  std::optional<ActionRecord> pendingContent_;
  bool closing_ = false;
};

}  // namespace lira
