// The mail client's window that receives the preview host's reports. Its class must be
// "TWebMailContentForm": the preview host ends itself when the class of its report window
// differs.
#pragma once

#include <cstdint>
#include <functional>

#include "parentlink/wire/webmail_config.h"
#include "platform/message_dispatcher.h"

namespace lira {

inline constexpr char kReportWindowClass[] = "TWebMailContentForm";

class ClientReportWindow {
 public:
  using ReportHandler = std::function<void(const ActionRecord& report)>;
  using CrashHandler = std::function<void()>;
  // A release notice: the handle it names and whether that was one of our open blocks.
  using ReleaseHandler = std::function<void(std::uint32_t handle, bool wasOpen)>;

  // An unmapped window on the dispatcher's connection, served by the dispatcher's loop.
  explicit ClientReportWindow(MessageDispatcher& dispatcher);
  ~ClientReportWindow();
  ClientReportWindow(const ClientReportWindow&) = delete;
  ClientReportWindow& operator=(const ClientReportWindow&) = delete;

  WindowHandle Handle() const { return handle_; }

  // Each report is read into a record of its own, so it shows exactly what the preview sent.
  ReportHandler onReport;
  CrashHandler onCrashNotice;
  ReleaseHandler onRelease;

 private:
  void HandleMessage(const WindowMessage& message);

  MessageDispatcher& dispatcher_;
  WindowHandle handle_;
};

}  // namespace lira
