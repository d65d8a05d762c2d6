#include "preview/conductor/preview_form.h"

namespace lira {
namespace {

constexpr int kBrowserRetryIntervalMs = 300;

}  // namespace

PreviewForm::PreviewForm(PreviewFormServices services)
    : services_(std::move(services)),
      channel_(*services_.windows, *services_.dispatcher, config_,
               {.perform = [this](BrowserAction code) { ExecuteAction(code); },
                .close = [this] { Close(); }}),
      attachment_(*services_.windows, *services_.timers, std::move(services_.watchdogs),
                  services_.terminate, channel_),
      loader_({.scheduleHandOver = [this] { services_.whenIdle([this] { loader_.HandOver(); }); },
               .loadEnded = [this](bool ours) { OnLoadEnded(ours); }}),
      browserRetry_(services_.timers->Create(kBrowserRetryIntervalMs)) {
  browserRetry_->OnTimer = [this] { RetryBrowserCreation(); };
}

PreviewForm::~PreviewForm() {
  // The main loop has ended: nothing answers the hang watch while the browser goes.
  attachment_.StopWatches();
  loader_.SetTarget(nullptr);
}

// --- Lifecycle -------------------------------------------------------------------------------

void PreviewForm::StartHangWatch() { attachment_.WatchMainLoop(); }

void PreviewForm::AttachToParent() {
  if (!services_.windows->IsWindow(config_.ParentWindow)) return;
  channel_.SetReportWindow(config_.IPCHandle);
  attachment_.AttachTo(config_.ParentWindow);
  attachment_.SetCrashNoticeTarget(config_.RetrDumpMsgWinHandle);
  channel_.Outgoing().IPCHandle = channel_.MessageWindowHandle();
  channel_.Report(BrowserAction::baResetHandle);
}

void PreviewForm::Show() {
  services_.windows->ShowForm();
  CreateBrowser();
  if (!browser_) browserRetry_->Start();
}

void PreviewForm::CreateBrowser() {
  const bool pageScripts = config_.ViewMode != PreviewMode::vmPreview;
  browser_ = services_.browsers->CreateBrowser(pageScripts, *this, *this, *this);
  if (!browser_) return;
  browser_->SetLoadEventHandler([this](LoadEvent event) { loader_.OnLoadEvent(event); });
  browser_->SetMessageHandler([this](const std::string& name, const UserMessageArgs& args) {
    selectionAnswers_.OnMessage(name, args);
  });
  if (zoomLevel_) browser_->SetZoomLevel(*zoomLevel_);
  browser_->WhenReady([this] {
    if (IsBrowserInitialised()) loader_.SetTarget(browser_.get());
  });
}

void PreviewForm::RetryBrowserCreation() {
  browserRetry_->Stop();
  CreateBrowser();
  if (!browser_) browserRetry_->Start();
}

void PreviewForm::Close() {
  closing_ = true;
  loader_.SetTarget(nullptr);
  attachment_.Detach();
  services_.windows->QuitLoop();
}

// --- Messages --------------------------------------------------------------------------------

void PreviewForm::ServeFormWindow(const WindowMessage& message) {
  if (channel_.HandleClientMessage(message)) return;
  switch (message.number) {
    case WM_CLOSE:
      Close();
      break;
    default:
      break;
  }
}

void PreviewForm::OnStatusMessage(const std::u16string& text) {
  channel_.Outgoing().HintStr = text;
  channel_.Report(BrowserAction::baHintStr);
}

void PreviewForm::OnFilesDropped(const std::vector<std::u16string>& paths) {
  std::u16string list;
  for (const std::u16string& path : paths) {
    if (services_.fileExists(path)) list += path + u"\r\n";
  }
  if (list.empty()) return;
  channel_.Outgoing().DragDropFiles = list;
  channel_.Report(BrowserAction::baDragDropFiles);
}

}  // namespace lira
