#include "preview/conductor/preview_form.h"

namespace lira {

PreviewForm::PreviewForm(PreviewFormServices services)
    : services_(std::move(services)),
      channel_(*services_.windows, *services_.dispatcher, config_,
               {.perform = [this](BrowserAction code) { ExecuteAction(code); },
                .close = [this] { Close(); }}),
      attachment_(*services_.windows, *services_.timers, std::move(services_.watchdogs),
                  services_.terminate, channel_),
      content_(config_, channel_, services_.content),
      links_(config_, channel_),
      selection_(
          config_, content_.Shown(),
          {.sendToWebProcess =
               [this](const std::string& name, const UserMessageArgs& args) {
                 if (IBrowserEngine* browser = content_.Browser())
                   browser->SendProcessMessage(name, args);
               },
           .reportSelection =
               [this](const std::u16string& text) { channel_.ReportSelection(text); },
           .openInBrowser =
               [this](const std::u16string& address) { return links_.OpenInBrowser(address); }}) {
  services_.dispatcher->Register(
      services_.windows->FormHandle(),
      [this](const WindowMessage& message) { ServeFormWindow(message); });
}

PreviewForm::~PreviewForm() {
  services_.dispatcher->Unregister(services_.windows->FormHandle());
  // The main loop has ended: nothing answers the hang watch while the browser goes.
  attachment_.StopWatches();
  content_.SetBrowser(nullptr);
}

// --- Lifecycle -------------------------------------------------------------------------------

void PreviewForm::Start(StartRequest request) {
  attachment_.WatchMainLoop();
  // Parsed once, and its text freed: a start message may hold a mail of many MiB.
  bool startMessageRead = false;
  if (!request.startMessage.empty()) {
    startMessageRead = channel_.Receive(std::move(request.startMessage), true, false);
  } else {
    config_.ParentWindow = request.parentWindow;
    config_.IPCHandle = request.reportWindow;
  }
  AttachToParent();
  Show();
  StartContent(startMessageRead);
}

void PreviewForm::AttachToParent() {
  if (!services_.windows->IsWindow(config_.ParentWindow)) return;
  channel_.SetReportWindow(config_.IPCHandle);
  attachment_.AttachTo(config_.ParentWindow);
  attachment_.SetCrashNoticeTarget(config_.RetrDumpMsgWinHandle);
  channel_.ReportHandles();
}

void PreviewForm::Show() {
  services_.windows->ShowForm();
  // Tried once: creation fails only for good (no engine, no sandbox, our window gone), and the
  // engine has said why. Without a browser the client's requests are kept and do nothing.
  CreateBrowser();
}

void PreviewForm::StartContent(bool startMessageRead) {
  services_.windows->SetCaption(config_.Email);
  // The first request: the content holds it until the browser may load, and a later request of
  // the client replaces it.
  if (!config_.LoginURL.empty()) {
    content_.NavigateTo(config_.LoginURL);
  } else if (startMessageRead) {
    ExecuteAction(channel_.Received().DoAction);
  }
}

void PreviewForm::CreateBrowser() {
  browser_ = services_.browsers->CreateBrowser(
      {.pageScripts = config_.ViewMode != PreviewMode::vmPreview,
       .events = *this,
       .guard = content_,
       .links = links_,
       .translate = [this](const std::u16string& text) { selection_.Translate(text); }});
  content_.SetBrowser(browser_.get());
}

void PreviewForm::OnReady() { content_.Ready(); }

void PreviewForm::Close() {
  content_.SetBrowser(nullptr);
  attachment_.Detach();
  services_.windows->QuitLoop();
}

// --- Messages --------------------------------------------------------------------------------

void PreviewForm::ServeFormWindow(const WindowMessage& message) {
  if (channel_.HandleClientMessage(message)) return;
  if (message.number == WM_CLOSE) Close();
}

void PreviewForm::ExecuteAction(BrowserAction code) {
  using enum BrowserAction;
  switch (code) {
    case baPrior:
      content_.Back();
      break;
    case baNext:
      content_.Forward();
      break;
    case baStop:
      content_.Stop();
      break;
    case baRefresh:
      content_.Refresh();
      break;
    case baHome:
      content_.Home();
      break;
    case baNavigate:
      content_.NavigateTo(channel_.Received().Url);
      break;
    case baSetZoom:
      content_.SetZoom(channel_.Received().ZoomPercent);
      break;
    case baGetSelectedHtml:
      selection_.RequestForClient();
      break;
    case baSearchAndHighlight:
      content_.SetHighlight(channel_.Received().HighlightText);
      break;
    case baResetHandle:
      ResetHandles();
      break;
    case baDisplayHTML:
      content_.DisplayHtml(channel_.TakeReceivedHtml());
      break;
    case baTranslation:
      selection_.Translate(u"");
      break;
    default:
      // The codes that only travel as reports, and baClose: the client closes with WM_CLOSE.
      break;
  }
}

void PreviewForm::ResetHandles() {
  const ActionRecord& received = channel_.Received();
  if (services_.windows->IsWindow(received.ParentHandle)) {
    attachment_.AttachTo(received.ParentHandle);
    attachment_.SetCrashNoticeTarget(received.RetrDumpMsgWinHandle);
  }
  if (services_.windows->IsWindow(received.IPCHandle)) channel_.SetReportWindow(received.IPCHandle);
}

void PreviewForm::OnFilesDropped(const std::vector<std::u16string>& paths) {
  std::u16string list;
  for (const std::u16string& path : paths) {
    if (services_.content.fileExists(path)) list += path + u"\r\n";
  }
  if (!list.empty()) channel_.ReportDroppedFiles(list);
}

}  // namespace lira
