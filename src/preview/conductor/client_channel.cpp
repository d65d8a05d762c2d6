/*
 * Moves action records between the client and the preview as text blocks. A CM_IPC_MESSAGE to
 * either window is read into inAction_, and hooks_.perform then gets just the action code; its
 * details are fetched through Received(). For the way out, the public report methods fill their
 * fields in outAction_, and Report() writes the whole record and posts the block's id.
 */
#include "preview/conductor/client_channel.h"

#include "parentlink/ipc_message.h"
#include "parentlink/wire/message_document.h"

namespace lira {

ClientChannel::ClientChannel(IPreviewWindowSystem& windows, MessageDispatcher& dispatcher,
                             ConfigRecord& config, Hooks hooks)
    : windows_(windows),
      config_(config),
      hooks_(std::move(hooks)),
      messageWindow_(dispatcher,
                     [this](const WindowMessage& message) { ServeMessageWindow(message); }) {}

bool ClientChannel::Receive(std::string xml, bool loadConfig, bool perform) {
  // Without loadConfig the loader gets no record to fill, so config_ stays as it is.
  const MessageLoadResult loaded =
      LoadMessageDocument(std::move(xml), inAction_, loadConfig ? &config_ : nullptr);
  if (loaded.ok && perform) hooks_.perform(inAction_.DoAction);
  return loaded.ok;
}

bool ClientChannel::HandleClientMessage(const WindowMessage& message) {
  switch (message.number) {
    case CM_IPC_MESSAGE:
      if (message.wParam == IPC_TAG_ACTION) {
        Receive(IpcMessageReader::ReadUtf8(static_cast<std::int32_t>(message.lParam)), true, true);
      }
      // Also true for another tag or a failed read: the message is ours either way.
      return true;
    case CM_IPC_RELEASE:
      IpcMessageSender::ReleaseMapping(message.wParam);
      return true;
    default:
      return false;
  }
}

void ClientChannel::ServeMessageWindow(const WindowMessage& message) {
  if (message.number == WM_CLOSE) {
    hooks_.close();
    return;
  }
  HandleClientMessage(message);
}

void ClientChannel::ReportHandles() {
  outAction_.IPCHandle = messageWindow_.Handle();
  Report(BrowserAction::baResetHandle);
}

void ClientChannel::ReportStatus(const std::u16string& text) {
  outAction_.HintStr = text;
  Report(BrowserAction::baHintStr);
}

void ClientChannel::ReportMailTo(const std::u16string& mailTo) {
  outAction_.MailTo = mailTo;
  Report(BrowserAction::baMailTo);
}

void ClientChannel::ReportCallback(const std::u16string& action, const std::u16string& params) {
  outAction_.CallbackAction = action;
  outAction_.CallbackParams = params;
  Report(BrowserAction::baCallback);
}

void ClientChannel::ReportDroppedFiles(const std::u16string& paths) {
  outAction_.DragDropFiles = paths;
  Report(BrowserAction::baDragDropFiles);
}

void ClientChannel::ReportSelection(const std::u16string& text) {
  outAction_.SelectedHtml = text;
  Report(BrowserAction::baGetSelectedHtml);
}

void ClientChannel::ReportRemoteContentBlocked(const std::u16string& address) {
  // Report() writes the record before it returns, so the old Url can go back right after it.
  std::u16string kept = std::exchange(outAction_.Url, address);
  Report(BrowserAction::baRemoteContentBlocked);
  outAction_.Url = std::move(kept);
}

void ClientChannel::Report(BrowserAction code) {
  // Checked before a block is made: without a client window nobody would send the CM_IPC_RELEASE
  // that frees it.
  if (!windows_.IsWindow(reportWindow_)) return;
  outAction_.DoAction = code;
  const auto text = WriteReport(outAction_);
  if (!text) return;
  const std::int32_t id = IpcMessageSender::SendText(windows_.FormHandle(), *text);
  // Posting doesn't wait for the client, so the block must outlive this call;
  // HandleClientMessage() frees it on CM_IPC_RELEASE.
  windows_.PostMessage(reportWindow_, CM_IPC_MESSAGE, IPC_TAG_ACTION,
                       static_cast<std::uint32_t>(id));
}

}  // namespace lira
