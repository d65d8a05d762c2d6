/*
 * Runs the preview window from start to exit. The client's messages reach the form's or the hidden
 * window, are read into inAction_ and config_ and then carried out; reports go back through
 * SendState, which writes outAction_ and posts it to reportWindow_. AttachToParent needs config_
 * filled first, because it takes its window handles from there. The browser may come later than
 * the window, so loader_ gets its target only when the browser is ready.
 */
#include "preview/preview_form.h"

#include "parentlink/ipc_message.h"
#include "parentlink/message_document.h"
#include "parentlink/suicide_thread.h"
#include "platform/crash_handler.h"
#include "textutil/str_helpers.h"

namespace lira {
namespace {

constexpr int kExitWatchMaxFailures = 3;

}  // namespace

PreviewForm::PreviewForm(PreviewFormServices services)
    : services_(std::move(services)),
      hidden_(*services_.dispatcher),
      loader_({.scheduleHandOver = [this] { services_.whenIdle([this] { loader_.HandOver(); }); },
               .loadEnded = [this](bool ours) { OnLoadEnded(ours); }}) {
  hidden_.OnMessage = [this](TMessage& message) { HiddenWindowMessage(message); };
  browserRetry_ = MakeTimer(300, &PreviewForm::RetryBrowserCreation);
  exitWatch_ = MakeTimer(500, &PreviewForm::ExitWatchTick);
  // Starts before any window is known; with both handles 0 a tick counts no failure.
  exitWatch_->Start();
}

PreviewForm::~PreviewForm() {
  if (services_.watchdogs) services_.watchdogs->Stop();
  SetCrashNoticeWindow(0);
  // browser_ is declared after loader_ and so destroyed before it; clearing the target keeps
  // loader_ from holding a dangling pointer.
  loader_.SetTarget(nullptr);
}

std::unique_ptr<FormTimer> PreviewForm::MakeTimer(int intervalMs, void (PreviewForm::*tick)()) {
  auto timer = services_.timers->Create(intervalMs);
  timer->OnTimer = [this, tick] { (this->*tick)(); };
  return timer;
}

// --- Lifecycle -------------------------------------------------------------------------------

void PreviewForm::FormHandleCreated() {
  if (services_.watchdogs) services_.watchdogs->WatchForm(services_.windows->FormHandle());
}

void PreviewForm::AttachToParent() {
  if (!services_.windows->IsWindow(config_.ParentWindow)) return;
  // Set before SendState, which sends nothing unless this window exists.
  reportWindow_ = config_.IPCHandle;
  AttachTo(config_.ParentWindow);
  SetCrashNoticeTarget(config_.RetrDumpMsgWinHandle);
  outAction_.IPCHandle = hidden_.Handle();
  SendState(TWebMailBrowserAction::baResetHandle);
}

void PreviewForm::AttachTo(WindowHandle window) {
  if (window == parentWindow_) return;
  parentWindow_ = window;
  services_.windows->SetParentWindow(window);
  if (services_.watchdogs) services_.watchdogs->WatchParent(parentWindow_);
}

void PreviewForm::SetCrashNoticeTarget(WindowHandle window) {
  crashNoticeWindow_ = window;
  SetCrashNoticeWindow(window);
}

void PreviewForm::FormShow() {
  services_.windows->ShowForm();
  CreateBrowser();
  if (!browser_) browserRetry_->Start();
}

void PreviewForm::CreateBrowser() {
  const bool pageScripts = config_.ViewMode != TWebMailViewMode::vmPreview;
  browser_ = services_.browsers->CreateBrowser(pageScripts, *this, *this, *this);
  if (!browser_) return;
  browser_->SetLoadEventHandler([this](LoadEvent event) { loader_.OnLoadEvent(event); });
  browser_->SetMessageHandler([this](const std::string& name, const UserMessageArgs& args) {
    selectionAnswers_.OnMessage(name, args);
  });
  if (zoomLevel_) browser_->SetZoomLevel(*zoomLevel_);
  browser_->WhenReady([this] {
    // The form may have begun closing before the browser got ready; loader_ must then stay without
    // a target.
    if (BrowserInitialised()) loader_.SetTarget(browser_.get());
  });
}

void PreviewForm::RetryBrowserCreation() {
  // One attempt per tick: the timer runs again only after a failure, so tries come about 300 ms
  // apart.
  browserRetry_->Stop();
  CreateBrowser();
  if (!browser_) browserRetry_->Start();
}

void PreviewForm::FormClose() {
  // Makes BrowserInitialised false first, so a late ready callback cannot give loader_ its target
  // back.
  closing_ = true;
  loader_.SetTarget(nullptr);
  // With parentWindow_ at 0 the exit watch no longer checks for a parent.
  AttachTo(0);
  SetCrashNoticeTarget(0);
  services_.windows->QuitLoop();
}

// Counts failed checks in a row in Tag and ends the process on the fourth, about 2 seconds at 500
// ms a tick. One good tick resets the count, so a short gap is forgiven.
void PreviewForm::ExitWatchTick() {
  bool failed = parentWindow_ != 0 && !services_.windows->IsWindow(parentWindow_);
  if (reportWindow_ != 0) {
    const std::u16string name = services_.windows->WindowClassName(reportWindow_);
    if (name.empty() || !SameTextAscii(name, kReportWindowClassName)) failed = true;
  }
  if (!failed) {
    exitWatch_->Tag = 0;
  } else if (++exitWatch_->Tag > kExitWatchMaxFailures) {
    services_.terminate();
  }
}

// --- Messages --------------------------------------------------------------------------------

void PreviewForm::FormMessage(TMessage& message) {
  switch (message.Msg) {
    case CM_IPC_MESSAGE:
      if (message.WParam == IPC_TAG_ACTION) {
        ProcessActionXml(TIPCReceiveMessage::ReadUtf8(static_cast<std::int32_t>(message.LParam)),
                         true, true);
      }
      break;
    case CM_IPC_RELEASE:
      TIPCSendMessage::ReleaseMapping(message.WParam);
      break;
    case CM_ALIVE_PROBE:
      message.Result = CM_ALIVE_PROBE;
      break;
    case WM_CLOSE:
      FormClose();
      break;
    default:
      break;
  }
}

void PreviewForm::HiddenWindowMessage(TMessage& message) {
  message.Result = 0;
  switch (message.Msg) {
    case WM_CLOSE:
      // Posted, not handled here, so closing runs later as the form window's own message.
      services_.windows->PostMessage(services_.windows->FormHandle(), WM_CLOSE, 0, 0);
      break;
    case CM_IPC_MESSAGE:
    case CM_IPC_RELEASE:
      FormMessage(message);
      break;
    default:
      break;
  }
}

// Returns whether the document was read, not whether an action ran. With loadConfig false, config_
// is left alone.
bool PreviewForm::ProcessActionXml(std::string xml, bool loadConfig, bool perform) {
  const TMessageLoadResult loaded =
      LoadMessageDocument(std::move(xml), inAction_, loadConfig ? &config_ : nullptr);
  if (loaded.ok && perform) ExecuteAction(inAction_.DoAction);
  return loaded.ok;
}

// Does nothing without an existing report window. The text is stored under an id and only that id
// is posted. outAction_ keeps its other fields from earlier reports.
void PreviewForm::SendState(TWebMailBrowserAction code) {
  if (!services_.windows->IsWindow(reportWindow_)) return;
  outAction_.DoAction = code;
  const auto text = WriteReport(outAction_);
  if (!text) return;
  const std::int32_t id = TIPCSendMessage::SendText(services_.windows->FormHandle(), *text);
  services_.windows->PostMessage(reportWindow_, CM_IPC_MESSAGE, IPC_TAG_ACTION,
                                 static_cast<std::uint32_t>(id));
}

void PreviewForm::OnStatusMessage(const std::u16string& text) {
  outAction_.HintStr = text;
  SendState(TWebMailBrowserAction::baHintStr);
}

void PreviewForm::OnFilesDropped(const std::vector<std::u16string>& paths) {
  std::u16string list;
  // Each kept path ends with a line break, so files a and b give "a\r\nb\r\n"; paths that do not
  // exist are dropped.
  for (const std::u16string& path : paths) {
    if (services_.fileExists(path)) list += path + u"\r\n";
  }
  if (list.empty()) return;
  outAction_.DragDropFiles = list;
  SendState(TWebMailBrowserAction::baDragDropFiles);
}

}  // namespace lira
