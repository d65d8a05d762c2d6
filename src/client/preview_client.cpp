#include "client/preview_client.h"

#include "parentlink/ipc_message.h"
#include "parentlink/wire/message_document.h"
#include "platform/window_calls.h"

namespace lira {
namespace {

std::string Argument(const char* name, std::int64_t value) {
  return std::string(name) + std::to_string(value);
}

}  // namespace

bool PostAction(WindowHandle window, WindowHandle notifyWindow, const TWebMailFormAction& action,
                const TWebMailConfigItem* config) {
  const auto text = WriteMessageDocument(action, config);
  if (!text) return false;
  const std::int32_t id = TIPCSendMessage::SendText(notifyWindow, *text);
  if (id == 0) return false;
  return PostMessage(window, CM_IPC_MESSAGE, IPC_TAG_ACTION, static_cast<std::uint32_t>(id));
}

TPreviewClient::TPreviewClient(MessageDispatcher& dispatcher) : reports_(dispatcher) {
  reports_.OnReport = [this](const TWebMailFormAction& report) { HandleReport(report); };
  reports_.OnCrashNotice = [this] {
    if (OnCrashNotice) OnCrashNotice();
  };
  reports_.OnRelease = [this](std::uint32_t handle, bool wasOpen) {
    if (OnRelease) OnRelease(handle, wasOpen);
  };
}

bool TPreviewClient::Start(const std::string& exe, TWebMailConfigItem config,
                           const TWebMailFormAction& firstAction) {
  if (config.IPCHandle == 0) config.IPCHandle = reports_.Handle();
  const auto text = WriteMessageDocument(firstAction, &config);
  if (!text) return false;
  const std::int32_t id = TIPCSendMessage::SendText(reports_.Handle(), *text);
  if (id == 0) return false;
  return process_.Start(exe, {Argument("MapID:", id)});
}

bool TPreviewClient::StartWithHandles(const std::string& exe, WindowHandle parent) {
  return process_.Start(
      exe, {Argument("ParentWindow:", parent), Argument("IPCHandle:", reports_.Handle())});
}

bool TPreviewClient::Send(const TWebMailFormAction& action, const TWebMailConfigItem* config) {
  if (previewWindow_ == 0) return false;
  return PostAction(previewWindow_, reports_.Handle(), action, config);
}

bool TPreviewClient::MoveTo(WindowHandle parent, WindowHandle crashNoticeWindow) {
  TWebMailFormAction action;
  action.DoAction = TWebMailBrowserAction::baResetHandle;
  action.ParentHandle = parent;
  action.RetrDumpMsgWinHandle = crashNoticeWindow;
  action.IPCHandle = reports_.Handle();
  return Send(action);
}

bool TPreviewClient::Close() {
  return previewWindow_ != 0 && PostMessage(previewWindow_, WM_CLOSE, 0, 0);
}

void TPreviewClient::HandleReport(const TWebMailFormAction& report) {
  if (report.DoAction == TWebMailBrowserAction::baResetHandle) previewWindow_ = report.IPCHandle;
  if (OnReport) OnReport(report);
}

}  // namespace lira
