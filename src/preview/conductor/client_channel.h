// The preview's channel to the mail client: the message window (hidden), the action record last
// received and the reports. It reads each action message (and, when asked, the configuration it
// carries), hands the action on, and sends reports to the client's report window. Every report
// carries the fields of the reports before it, as the client expects.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "parentlink/wire/webmail_config.h"
#include "platform/message_window.h"
#include "preview/conductor/preview_window_system.h"

namespace lira {

inline constexpr char16_t kReportWindowClassName[] = u"TWebMailContentForm";

class ClientChannel {
 public:
  struct Hooks {
    // Carries out each received action.
    std::function<void(BrowserAction)> perform;
    // The client closed the message window: the preview closes as on a close of its form.
    std::function<void()> close;
  };

  // Messages are read into `config` when they carry it.
  ClientChannel(IPreviewWindowSystem& windows, MessageDispatcher& dispatcher, ConfigRecord& config,
                Hooks hooks);

  // Reads an action message (UTF-8, consumed); with `perform`, hands its action on when it was
  // read. True when it was read.
  bool Receive(std::string xml, bool loadConfig, bool perform);
  // The client's messages to either of our windows: an action block to read or a report block
  // the client is done with. False for any other message.
  bool HandleClientMessage(const WindowMessage& message);

  const ActionRecord& Received() const { return inAction_; }
  // Takes the received mail's HTML: from here the shown-content record and the load hold it.
  std::string TakeReceivedHtml() { return std::exchange(inAction_.DirectHTML, {}); }

  // The reports, each sent as long as the report window exists.
  // baResetHandle: the hidden message window, the client's way to us from now on.
  void ReportHandles();
  // baHintStr: the status text.
  void ReportStatus(const std::u16string& text);
  // baMailTo: a "mailto:" link the user clicked.
  void ReportMailTo(const std::u16string& mailTo);
  // baCallback: a page's call for the client.
  void ReportCallback(const std::u16string& action, const std::u16string& params);
  // baDragDropFiles: the dropped files' paths, each followed by "\r\n".
  void ReportDroppedFiles(const std::u16string& paths);
  // baGetSelectedHtml: the selection as plain text, possibly empty.
  void ReportSelection(const std::u16string& text);
  // baRemoteContentBlocked: the shown mail's remote content was blocked, `address` first. The
  // address travels in this report only: the reports after it are as they were.
  void ReportRemoteContentBlocked(const std::u16string& address);

  WindowHandle ReportWindow() const { return reportWindow_; }
  void SetReportWindow(WindowHandle window) { reportWindow_ = window; }

 private:
  // The hidden message window's messages: the client's way to us that never changes.
  void ServeMessageWindow(const WindowMessage& message);
  void Report(BrowserAction code);

  IPreviewWindowSystem& windows_;
  ConfigRecord& config_;
  Hooks hooks_;
  MessageWindow messageWindow_;
  ActionRecord inAction_;
  ActionRecord outAction_;
  WindowHandle reportWindow_ = 0;
};

}  // namespace lira
