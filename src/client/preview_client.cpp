/*
 * Talks to the preview by writing action documents into blocks and passing on their ids. Start
 * names the first block on the command line; the preview's baResetHandle report then tells
 * HandleReport which window Send, MoveTo and Close have to address. Until that report arrives
 * those three return false.
 */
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

bool PostAction(WindowHandle window, WindowHandle notifyWindow, const ActionRecord& action,
                const ConfigRecord* config) {
  const auto text = WriteMessageDocument(action, config);
  if (!text) return false;
  const std::int32_t id = IpcMessageSender::SendText(notifyWindow, *text);
  // The sender answers 0 for failure and never uses it as a block's id.
  if (id == 0) return false;
  return PostMessage(window, CM_IPC_MESSAGE, IPC_TAG_ACTION, static_cast<std::uint32_t>(id));
}

// The hooks look up the public callbacks at the time of the call, so a host may set them after
// construction. They capture this, so the client must stay at its address.
PreviewClient::PreviewClient(MessageDispatcher& dispatcher) : reports_(dispatcher) {
  reports_.onReport = [this](const ActionRecord& report) { HandleReport(report); };
  reports_.onCrashNotice = [this] {
    if (onCrashNotice) onCrashNotice();
  };
  reports_.onRelease = [this](std::uint32_t handle, bool wasOpen) {
    if (onRelease) onRelease(handle, wasOpen);
  };
}

bool PreviewClient::Start(const std::string& exe, ConfigRecord config,
                          const ActionRecord& firstAction) {
  // config is a copy, so filling in the report window leaves the caller's record as it was.
  if (config.IPCHandle == 0) config.IPCHandle = reports_.Handle();
  const auto text = WriteMessageDocument(firstAction, &config);
  if (!text) return false;
  const std::int32_t id = IpcMessageSender::SendText(reports_.Handle(), *text);
  if (id == 0) return false;
  return process_.Start(exe, {Argument("MapID:", id)});
}

bool PreviewClient::StartWithHandles(const std::string& exe, WindowHandle parent) {
  // No block is written here; both handles travel as plain arguments.
  return process_.Start(
      exe, {Argument("ParentWindow:", parent), Argument("IPCHandle:", reports_.Handle())});
}

bool PreviewClient::Send(const ActionRecord& action, const ConfigRecord* config) {
  if (previewWindow_ == 0) return false;
  return PostAction(previewWindow_, reports_.Handle(), action, config);
}

bool PreviewClient::MoveTo(WindowHandle parent, WindowHandle crashNoticeWindow) {
  ActionRecord action;
  action.DoAction = BrowserAction::baResetHandle;
  action.ParentHandle = parent;
  action.RetrDumpMsgWinHandle = crashNoticeWindow;
  action.IPCHandle = reports_.Handle();
  return Send(action);
}

bool PreviewClient::Close() {
  return previewWindow_ != 0 && PostMessage(previewWindow_, WM_CLOSE, 0, 0);
}

void PreviewClient::HandleReport(const ActionRecord& report) {
  // Taken before onReport runs, so that a host can already call Send while it handles this first
  // report.
  if (report.DoAction == BrowserAction::baResetHandle) previewWindow_ = report.IPCHandle;
  if (onReport) onReport(report);
}

}  // namespace lira
