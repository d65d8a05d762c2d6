// The actions the client sends, and the answers that travel back as reports.
#include "parentlink/webmail_config.h"
#include "preview/browser_opener.h"
#include "preview/engine/visit_dom_messages.h"
#include "preview/web_mail_form.h"
#include "preview/zoom_level.h"

namespace lira {

void TWebMailForm::ExecuteAction(TWebMailBrowserAction code) {
  using enum TWebMailBrowserAction;
  switch (code) {
    case baPrior:
      loader_.Request({ContentRequest::Kind::Back, {}});
      break;
    case baNext:
      loader_.Request({ContentRequest::Kind::Forward, {}});
      break;
    case baStop:
      loader_.DropPending();
      if (BrowserInitialised()) browser_->StopLoad();
      break;
    case baRefresh:
      Refresh();
      break;
    case baHome:
      loader_.Request({ContentRequest::Kind::Address, FConfig.LoginURL});
      break;
    case baNavigate:
      NavigateTo(FInAction.Url);
      break;
    case baSetZoom:
      SetZoom(FInAction.ZoomPercent);
      break;
    case baGetSelectedHtml:
      RequestSelection(kSelectionForClient, *this);
      break;
    case baSearchAndHighlight:
      FHighlightText = FInAction.HighlightText;
      break;
    case baResetHandle:
      ResetHandles();
      break;
    case baDisplayHTML:
      DisplayHtml(FInAction.DirectHTML);
      break;
    case baTranslation:
      translator_.TranslateText(u"");
      break;
    default:
      // The codes that only travel as reports, and baClose: the client closes with WM_CLOSE.
      break;
  }
}

void TWebMailForm::Refresh() {
  if (!FLastContent.Html().empty()) {
    SaveHtmlToTempFile();
    NavigateTo(FLastContent.Url());
  } else {
    loader_.Request({ContentRequest::Kind::Reload, {}});
  }
}

void TWebMailForm::SetZoom(int percent) {
  zoomLevel_ = ZoomPercentToLevel(percent);
  if (BrowserInitialised()) browser_->SetZoomLevel(*zoomLevel_);
}

void TWebMailForm::ResetHandles() {
  if (services_.windows->IsWindow(FInAction.ParentHandle)) {
    SetParentWnd(FInAction.ParentHandle);
    SetRetrDumpWnd(FInAction.RetrDumpMsgWinHandle);
  }
  if (services_.windows->IsWindow(FInAction.IPCHandle)) FIpcWnd = FInAction.IPCHandle;
}

void TWebMailForm::SendToRenderer(const std::string& name, const UserMessageArgs& args) {
  if (BrowserInitialised()) browser_->SendProcessMessage(name, args);
}

bool TWebMailForm::OpenInBrowser(const std::u16string& address) {
  return lira::OpenInBrowser(address, FConfig.HttpBrowserExtName);
}

ShownContent TWebMailForm::LastContent() const { return {FLastContent.Url(), FLastContent.Html()}; }

void TWebMailForm::ReportSelectedText(const std::u16string& text) {
  FOutAction.SelectedHtml = text;
  SendState(TWebMailBrowserAction::baGetSelectedHtml);
}

}  // namespace lira
