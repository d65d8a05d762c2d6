#include "client/hosting/hosted_preview.h"

#include "parentlink/ipc_message.h"

namespace lira {
namespace {

// Long enough for a preview to end on its own, short enough for a toolkit's main loop.
constexpr std::chrono::milliseconds kCloseWait{2000};

}  // namespace

HostedPreview::HostedPreview() {
  if (connection_.Get() == nullptr) return;
  dispatcher_.emplace(connection_.Get());
  client_.emplace(*dispatcher_);
}

HostedPreview::~HostedPreview() {
  if (!client_) return;
  client_->onReport = nullptr;
  client_->onCrashNotice = nullptr;
  if (client_->Process().Started()) {
    RequestClose();
    client_->Process().WaitForExit(kCloseWait);
  }
  client_.reset();  // kills a preview that did not end in time
}

int HostedPreview::ConnectionFd() const {
  return connection_.Get() ? ConnectionNumber(connection_.Get()) : -1;
}

bool HostedPreview::Start(const std::string& program, ConfigRecord config, ReportHandler onReport,
                          CrashHandler onCrash) {
  if (!client_) return false;
  onReport_ = std::move(onReport);
  client_->onReport = [this](const ActionRecord& report) { HandleReport(report); };
  client_->onCrashNotice = std::move(onCrash);
  // Crash notices come to the report window too, so the host hears of them.
  if (config.RetrDumpMsgWinHandle == 0) config.RetrDumpMsgWinHandle = client_->ReportWindow();
  return client_->Start(program, std::move(config), ActionRecord{});
}

void HostedPreview::Dispatch() {
  Display* display = connection_.Get();
  if (!display) return;
  // Blocks whose release notice never came would otherwise stay for the host's life.
  IpcMessageSender::PurgeExpired();
  while (!closing_ && XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    dispatcher_->Dispatch(event);
  }
}

bool HostedPreview::RequestContent(ActionRecord action) {
  if (!client_ || closing_) return false;
  if (!Ready()) {
    pendingContent_ = std::move(action);
    return true;
  }
  return client_->Send(action);
}

bool HostedPreview::Send(const ActionRecord& action) {
  return client_ && !closing_ && client_->Send(action);
}

bool HostedPreview::MoveTo(WindowHandle parent) {
  return client_ && !closing_ && client_->MoveTo(parent, client_->ReportWindow());
}

void HostedPreview::RequestClose() {
  if (!client_ || closing_) return;
  closing_ = true;
  if (!client_->Close()) client_->Process().Kill();
}

int HostedPreview::ProcessId() const {
  return client_ && client_->Process().Started() ? client_->Process().Pid() : -1;
}

void HostedPreview::HandleReport(const ActionRecord& report) {
  if (report.DoAction == BrowserAction::baResetHandle && pendingContent_) {
    client_->Send(*pendingContent_);
    pendingContent_.reset();
  }
  if (onReport_) onReport_(report);
}

}  // namespace lira
