/*
 * Drives the preview form: it attaches to the client's window, creates the browser and exchanges
 * message documents with the client. Incoming text fills FInAction and, for posted messages,
 * FConfig; reports are written from FOutAction and posted to FIpcWnd. FConfig must be loaded
 * before AttachToParent and FormShow, which take handles and the view mode from it. A 300 ms timer
 * repeats browser creation until it succeeds, while a 500 ms timer ends the process once the
 * client's windows stay gone.
 */
#include "preview/web_mail_form.h"

#include "parentlink/ipc_message.h"
#include "parentlink/message_document.h"
#include "parentlink/suicide_thread.h"
#include "platform/crash_handler.h"
#include "textutil/str_helpers.h"

namespace lira {
namespace {

constexpr int kExitWatchMaxFailures = 3;

}  // namespace

TWebMailForm::TWebMailForm(TWebMailFormServices services)
    : services_(std::move(services)),
      hidden_(*services_.dispatcher),
      loader_({.scheduleHandOver = [this] { services_.whenIdle([this] { loader_.HandOver(); }); },
               .loadEnded = [this](bool ours) { OnLoadEnded(ours); }}) {
  hidden_.OnMessage = [this](TMessage& message) { HiddenWindowMessage(message); };
  tmrCreateCefBrowser = MakeTimer(300, &TWebMailForm::CreateBrowserTick);
  tmeClose = MakeTimer(500, &TWebMailForm::ExitWatchTick);
  tmeClose->Start();
}

TWebMailForm::~TWebMailForm() {
  if (services_.watchdogs) services_.watchdogs->Stop();
  SetCrashNoticeWindow(0);
  loader_.SetTarget(nullptr);
}

// The member pointer picks the tick. The handler holds a bare this, so the form has to outlive its
// timers' ticks.
std::unique_ptr<TFormTimer> TWebMailForm::MakeTimer(int intervalMs, void (TWebMailForm::*tick)()) {
  auto timer = services_.timers->Create(intervalMs);
  timer->OnTimer = [this, tick] { (this->*tick)(); };
  return timer;
}

// --- Lifecycle -------------------------------------------------------------------------------

void TWebMailForm::FormHandleCreated() {
  if (services_.watchdogs) services_.watchdogs->WatchForm(services_.windows->FormHandle());
}

void TWebMailForm::AttachToParent() {
  // An unknown parent ends the attach: no handle is taken over and no report is sent.
  if (!services_.windows->IsWindow(FConfig.ParentWindow)) return;
  FIpcWnd = FConfig.IPCHandle;
  SetParentWnd(FConfig.ParentWindow);
  SetRetrDumpWnd(FConfig.RetrDumpMsgWinHandle);
  // The client learns the hidden window's handle from this report, so it is set before SendState.
  FOutAction.IPCHandle = hidden_.Handle();
  SendState(TWebMailBrowserAction::baResetHandle);
}

void TWebMailForm::SetParentWnd(WindowHandle window) {
  if (window == FParentWnd) return;
  FParentWnd = window;
  services_.windows->SetParentWindow(window);
  if (services_.watchdogs) services_.watchdogs->WatchParent(FParentWnd);
}

void TWebMailForm::SetRetrDumpWnd(WindowHandle window) {
  FRetrDumpWnd = window;
  SetCrashNoticeWindow(window);
}

void TWebMailForm::FormShow() {
  services_.windows->ShowForm();
  CreateBrowser();
  if (!browser_) tmrCreateCefBrowser->Start();
}

void TWebMailForm::CreateBrowser() {
  const bool pageScripts = FConfig.ViewMode != TWebMailViewMode::vmPreview;
  browser_ = services_.browsers->CreateBrowser(pageScripts, *this, *this, *this);
  if (!browser_) return;
  // The handlers are set before WhenReady hands the browser to the loader, so load events of its
  // first page are not missed.
  browser_->SetLoadEventHandler([this](LoadEvent event) { loader_.OnLoadEvent(event); });
  browser_->SetMessageHandler([this](const std::string& name, const UserMessageArgs& args) {
    selectionAnswers_.OnMessage(name, args);
  });
  if (zoomLevel_) browser_->SetZoomLevel(*zoomLevel_);
  browser_->WhenReady([this] {
    if (BrowserInitialised()) loader_.SetTarget(browser_.get());
  });
  services_.windows->PostMessage(services_.windows->FormHandle(), CM_BROWSER_CREATED, 0, 0);
}

void TWebMailForm::CreateBrowserTick() {
  tmrCreateCefBrowser->Stop();
  CreateBrowser();
  if (!browser_) tmrCreateCefBrowser->Start();
}

void TWebMailForm::FormClose() {
  closing_ = true;
  loader_.SetTarget(nullptr);
  // Clearing the parent also stops the exit watch from testing it; FIpcWnd stays and is still
  // checked.
  SetParentWnd(0);
  SetRetrDumpWnd(0);
  services_.windows->QuitLoop();
}

void TWebMailForm::ExitWatchTick() {
  bool failed = FParentWnd != 0 && !services_.windows->IsWindow(FParentWnd);
  if (FIpcWnd != 0) {
    const std::u16string name = services_.windows->WindowClassName(FIpcWnd);
    // The class is compared as well as the window's presence: an empty name or a different class
    // marks the client's window as gone.
    if (name.empty() || !SameTextAscii(name, kReportWindowClassName)) failed = true;
  }
  if (!failed) {
    // Only failures in a row count: after three bad ticks a good one starts again from 0, while a
    // fourth bad one ends the process.
    tmeClose->Tag = 0;
  } else if (++tmeClose->Tag > kExitWatchMaxFailures) {
    services_.terminate();
  }
}

// --- Messages --------------------------------------------------------------------------------

void TWebMailForm::FormMessage(TMessage& message) {
  switch (message.Msg) {
    case CM_IPC_MESSAGE:
      // Other tags are ignored. An action message may replace FConfig too, since loadConfig is
      // true.
      if (message.WParam == IPC_TAG_ACTION) {
        ProcessActionXml(TIPCReceiveMessage::ReadText(static_cast<std::int32_t>(message.LParam)),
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
      // CM_BROWSER_CREATED: the host keeps the browser filling the window by itself.
      break;
  }
}

void TWebMailForm::HiddenWindowMessage(TMessage& message) {
  // Messages not handled below answer 0, the probe included.
  message.Result = 0;
  switch (message.Msg) {
    case WM_CLOSE:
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

void TWebMailForm::ProcessActionXml(const std::u16string& xml, bool loadConfig, bool perform) {
  const TMessageLoadResult loaded =
      LoadMessageDocument(xml, FInAction, loadConfig ? &FConfig : nullptr);
  // FInAction is acted on only after a successful load, so a broken document triggers nothing.
  if (loaded.ok && perform) ExecuteAction(FInAction.DoAction);
}

void TWebMailForm::SendState(TWebMailBrowserAction code) {
  if (!services_.windows->IsWindow(FIpcWnd)) return;
  // Reports reuse one record: fields such as HintStr keep their last value when another code is
  // sent.
  FOutAction.DoAction = code;
  const auto text = WriteReport(FOutAction);
  if (!text) return;
  const std::int32_t id = TIPCSendMessage::SendText(services_.windows->FormHandle(), *text);
  services_.windows->PostMessage(FIpcWnd, CM_IPC_MESSAGE, IPC_TAG_ACTION,
                                 static_cast<std::uint32_t>(id));
}

void TWebMailForm::OnStatusMessage(const std::u16string& text) {
  FOutAction.HintStr = text;
  SendState(TWebMailBrowserAction::baHintStr);
}

void TWebMailForm::OnFilesDropped(const std::vector<std::u16string>& paths) {
  std::u16string list;
  for (const std::u16string& path : paths) {
    if (services_.fileExists(path)) list += path + u"\r\n";
  }
  // When none of the dropped paths exists, no report goes out and the previous list stays in
  // FOutAction.
  if (list.empty()) return;
  FOutAction.DragDropFiles = list;
  SendState(TWebMailBrowserAction::baDragDropFiles);
}

}  // namespace lira
