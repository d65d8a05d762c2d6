// The actions the client sends, and the answers that travel back as reports.
#include "parentlink/webmail_config.h"
#include "preview/browser_opener.h"
#include "preview/engine/visit_dom_messages.h"
#include "preview/web_mail_form.h"
#include "preview/zoom_level.h"

namespace lira {

void TWebMailForm::ExecuteAction(TWebMailBrowserAction code) {
  using enum TWebMailBrowserAction;
  IBrowserEngine* browser = BrowserInitialised() ? browser_.get() : nullptr;
  switch (code) {
    case baPrior:
      if (browser && browser->CanGoBack()) browser->GoBack();
      break;
    case baNext:
      if (browser && browser->CanGoForward()) browser->GoForward();
      break;
    case baStop:
      if (browser) browser->StopLoad();
      break;
    case baRefresh:
      Refresh();
      break;
    case baHome:
      if (browser) browser->LoadUri(FConfig.LoginURL);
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
  } else if (BrowserInitialised()) {
    browser_->Reload();
  }
}

void TWebMailForm::SetZoom(int percent) {
  tmrSetZoom->Stop();
  tmrSetZoom->Tag = ZoomPercentToLevel(percent);
  tmrSetZoom->Start();
}

void TWebMailForm::SetZoomTick() {
  if (!BrowserInitialised()) return;
  tmrSetZoom->Stop();
  browser_->SetZoomLevel(static_cast<double>(tmrSetZoom->Tag));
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
