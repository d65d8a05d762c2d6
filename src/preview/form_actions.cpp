// The actions the client sends, and the answers that travel back as reports.
#include <utility>

#include "parentlink/webmail_config.h"
#include "preview/browser_opener.h"
#include "preview/engine/visit_dom_messages.h"
#include "preview/preview_form.h"
#include "preview/zoom_level.h"

namespace lira {

// Each action reads its input from inAction_, which therefore has to be filled before the call.
void PreviewForm::ExecuteAction(TWebMailBrowserAction code) {
  using enum TWebMailBrowserAction;
  switch (code) {
    case baPrior:
      loader_.Request({ContentRequest::Kind::Back, {}});
      break;
    case baNext:
      loader_.Request({ContentRequest::Kind::Forward, {}});
      break;
    case baStop:
      // The loader is told even while there is no browser; only StopLoad needs one.
      loader_.DropPending();
      if (BrowserInitialised()) browser_->StopLoad();
      break;
    case baRefresh:
      Refresh();
      break;
    case baHome:
      loader_.Request({ContentRequest::Kind::Address, config_.LoginURL});
      break;
    case baNavigate:
      NavigateTo(inAction_.Url);
      break;
    case baSetZoom:
      SetZoom(inAction_.ZoomPercent);
      break;
    case baGetSelectedHtml:
      RequestSelection(kSelectionForClient, *this);
      break;
    case baSearchAndHighlight:
      // Only stored here; no search starts from this action.
      highlightText_ = inAction_.HighlightText;
      break;
    case baResetHandle:
      ResetHandles();
      break;
    case baDisplayHTML:
      // Taken, not copied: the shown-content record and the load hold the mail from here.
      DisplayHtml(std::exchange(inAction_.DirectHTML, {}));
      break;
    case baTranslation:
      translator_.TranslateText(u"");
      break;
    default:
      // The codes that only travel as reports, and baClose: the client closes with WM_CLOSE.
      break;
  }
}

// HTML shown from a string is saved to a file and opened from there. The save comes before Url()
// is read, so that the address can be that of the new file. Other content takes an ordinary
// reload.
void PreviewForm::Refresh() {
  if (!shownContent_.Html().empty()) {
    SaveHtmlToTempFile();
    NavigateTo(shownContent_.Url());
  } else {
    loader_.Request({ContentRequest::Kind::Reload, {}});
  }
}

void PreviewForm::SetZoom(int percent) {
  // The engine wants a level, where each step is a factor of 1.2, so the percentage is converted.
  // The level is kept even when there is no browser to take it yet.
  zoomLevel_ = ZoomPercentToLevel(percent);
  if (BrowserInitialised()) browser_->SetZoomLevel(*zoomLevel_);
}

// The handles are checked separately: with a dead parent the window and the crash notice target
// stay as they were, yet a live IPCHandle still redirects the reports.
void PreviewForm::ResetHandles() {
  if (services_.windows->IsWindow(inAction_.ParentHandle)) {
    AttachTo(inAction_.ParentHandle);
    SetCrashNoticeTarget(inAction_.RetrDumpMsgWinHandle);
  }
  if (services_.windows->IsWindow(inAction_.IPCHandle)) reportWindow_ = inAction_.IPCHandle;
}

void PreviewForm::SendToRenderer(const std::string& name, const UserMessageArgs& args) {
  // Without a browser the message is dropped, not queued, and the caller is not told.
  if (BrowserInitialised()) browser_->SendProcessMessage(name, args);
}

bool PreviewForm::OpenInBrowser(const std::u16string& address) {
  // The lira:: prefix picks the free function; the bare name would find this method, which takes
  // one argument.
  return lira::OpenInBrowser(address, config_.HttpBrowserExtName);
}

void PreviewForm::ReportSelectedText(const std::u16string& text) {
  // SendState is given only the code, so the text has to be in outAction_ beforehand.
  outAction_.SelectedHtml = text;
  SendState(TWebMailBrowserAction::baGetSelectedHtml);
}

}  // namespace lira
