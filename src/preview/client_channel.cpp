/*
 * Links the preview to its parent in both directions. Incoming action texts are loaded into
 * inAction_ and performed through a hook; reports are written from outAction_ and posted to the
 * report window. The messages carry only a number for the text, which is read or stored
 * separately.
 */
#include "preview/client_channel.h"

#include "parentlink/ipc_message.h"
#include "parentlink/wire/message_document.h"

namespace lira {

ClientChannel::ClientChannel(IPreviewWindowSystem& windows, MessageDispatcher& dispatcher,
                             TWebMailConfigItem& config, Hooks hooks)
    : windows_(windows), config_(config), hooks_(std::move(hooks)), messageWindow_(dispatcher) {
  // The callback captures `this`, so the channel must stay at its address while the window can
  // call it.
  messageWindow_.OnMessage = [this](TMessage& message) { ServeMessageWindow(message); };
}

void ClientChannel::Receive(const std::u16string& xml, bool loadConfig, bool perform) {
  const TMessageLoadResult loaded =
      LoadMessageDocument(xml, inAction_, loadConfig ? &config_ : nullptr);
  // A document that fails to load performs nothing.
  if (loaded.ok && perform) hooks_.perform(inAction_.DoAction);
}

bool ClientChannel::HandleClientMessage(TMessage& message) {
  switch (message.Msg) {
    case CM_IPC_MESSAGE:
      if (message.WParam == IPC_TAG_ACTION) {
        Receive(TIPCReceiveMessage::ReadText(static_cast<std::int32_t>(message.LParam)), true,
                true);
      }
      // A message with another tag counts as handled too, but has no effect.
      return true;
    case CM_IPC_RELEASE:
      TIPCSendMessage::ReleaseMapping(message.WParam);
      return true;
    default:
      return false;
  }
}

void ClientChannel::ServeMessageWindow(TMessage& message) {
  message.Result = 0;
  if (message.Msg == WM_CLOSE) {
    hooks_.close();
    return;
  }
  HandleClientMessage(message);
}

void ClientChannel::Report(TWebMailBrowserAction code) {
  if (!windows_.IsWindow(reportWindow_)) return;
  outAction_.DoAction = code;
  const auto text = WriteReport(outAction_);
  if (!text) return;
  // The signed id crosses as unsigned bits, -1 as 0xFFFFFFFF, and the receiving branch above casts
  // such a value back.
  const std::int32_t id = TIPCSendMessage::SendText(windows_.FormHandle(), *text);
  windows_.PostMessage(reportWindow_, CM_IPC_MESSAGE, IPC_TAG_ACTION,
                       static_cast<std::uint32_t>(id));
}

}  // namespace lira
