// The leash's side of the preview window: the state the link decisions read, and what they do
// outside the preview once the engine has its answer.
#include "platform/file_manager.h"
#include "platform/file_opener.h"
#include "preview/web_mail_form.h"

namespace lira {

NavigationContext TWebMailForm::NavigationState() const {
  NavigationContext context{.viewMode = FConfig.ViewMode, .lastContentUrl = FLastContent.Url()};
  if (services_.fileExists) {
    context.fileExists = [exists = services_.fileExists](std::u16string_view path) {
      return exists(std::u16string(path));
    };
  }
  return context;
}

bool TWebMailForm::TakeOwnNavigation(NavigationKind kind, bool redirect,
                                     std::u16string_view address) {
  return loader_.TakeOwnNavigation(kind, redirect, address);
}

void TWebMailForm::SendMailTo(const std::u16string& mailTo) {
  FOutAction.MailTo = mailTo;
  SendState(TWebMailBrowserAction::baMailTo);
}

void TWebMailForm::SendCallback(const std::u16string& action, const std::u16string& params) {
  FOutAction.CallbackAction = action;
  FOutAction.CallbackParams = params;
  SendState(TWebMailBrowserAction::baCallback);
}

void TWebMailForm::ShowFileInExplorer(const std::u16string& path) {
  lira::ShowFileInExplorer(path);
}

void TWebMailForm::ShellOpenFile(const std::u16string& path) { lira::ShellOpenFile(path); }

}  // namespace lira
