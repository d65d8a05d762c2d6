// The actions the client sends, and the answers that travel back as reports.
#include "parentlink/wire/webmail_config.h"
#include "preview/conductor/browser_opener.h"
#include "preview/logic/visit_dom_messages.h"
#include "preview/logic/zoom_level.h"
#include "preview/conductor/preview_form.h"

namespace lira {

// The code says what to do and the operands are read from channel_.Received(), so the record must
// still be the one that brought this code.
void PreviewForm::ExecuteAction(BrowserAction code) {
  using enum BrowserAction;
  switch (code) {
    case baPrior:
      loader_.Request({ContentRequest::Kind::Back, {}});
      break;
    case baNext:
      loader_.Request({ContentRequest::Kind::Forward, {}});
      break;
    case baStop:
      // The waiting request goes first, so that it can't start once the current load has been
      // stopped.
      loader_.DropPending();
      if (IsBrowserInitialised()) browser_->StopLoad();
      break;
    case baRefresh:
      Refresh();
      break;
    case baHome:
      loader_.Request({ContentRequest::Kind::Address, config_.LoginURL});
      break;
    case baNavigate:
      NavigateTo(channel_.Received().Url);
      break;
    case baSetZoom:
      SetZoom(channel_.Received().ZoomPercent);
      break;
    case baGetSelectedHtml:
      RequestSelection(kSelectionForClient, *this);
      break;
    case baSearchAndHighlight:
      // Stored for later; no search starts here.
      highlightText_ = channel_.Received().HighlightText;
      break;
    case baResetHandle:
      ResetHandles();
      break;
    case baDisplayHTML:
      // Moves the HTML out of the received record, so a large mail isn't kept there as well.
      DisplayHtml(channel_.TakeReceivedHtml());
      break;
    case baTranslation:
      translator_.TranslateText(u"");
      break;
    default:
      // The codes that only travel as reports, and baClose: the client closes with WM_CLOSE.
      break;
  }
}

void PreviewForm::Refresh() {
  // HTML handed over as a string is saved before shownContent_.Url() is read, so the navigation
  // sees the Url as the save left it. Without HTML the engine's own reload is enough.
  if (!shownContent_.Html().empty()) {
    SaveHtmlToTempFile();
    NavigateTo(shownContent_.Url());
  } else {
    loader_.Request({ContentRequest::Kind::Reload, {}});
  }
}

void PreviewForm::SetZoom(int percent) {
  // Kept even when there is no browser yet, so a zoom asked for early isn't lost.
  zoomLevel_ = ZoomPercentToLevel(percent);
  if (IsBrowserInitialised()) browser_->SetZoomLevel(*zoomLevel_);
}

// The parent and report handles are checked separately, so a dead parent doesn't keep a new report
// window from being used. The crash notice window is taken over together with a valid parent and
// isn't checked itself.
void PreviewForm::ResetHandles() {
  const ActionRecord& received = channel_.Received();
  if (services_.windows->IsWindow(received.ParentHandle)) {
    attachment_.AttachTo(received.ParentHandle);
    attachment_.SetCrashNoticeTarget(received.RetrDumpMsgWinHandle);
  }
  if (services_.windows->IsWindow(received.IPCHandle)) channel_.SetReportWindow(received.IPCHandle);
}

void PreviewForm::SendToRenderer(const std::string& name, const UserMessageArgs& args) {
  // Without a browser the message is dropped, not queued.
  if (IsBrowserInitialised()) browser_->SendProcessMessage(name, args);
}

bool PreviewForm::OpenInBrowser(const std::u16string& address) {
  // The lira:: prefix reaches the free function; the plain name would find this one-argument
  // method and not compile.
  return lira::OpenInBrowser(address, config_.HttpBrowserExtName);
}

void PreviewForm::ReportSelectedText(const std::u16string& text) {
  channel_.Outgoing().SelectedHtml = text;
  channel_.Report(BrowserAction::baGetSelectedHtml);
}

}  // namespace lira
