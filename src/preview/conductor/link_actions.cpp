// The leash's side of the preview window: the state the link decisions read, and what they do
// outside the preview once the engine has its answer.
#include "platform/file_manager.h"
#include "platform/file_opener.h"
#include "preview/conductor/preview_form.h"

namespace lira {

NavigationContext PreviewForm::NavigationState() const {
  NavigationContext context{.viewMode = config_.ViewMode, .lastContentUrl = shownContent_.Url()};
  if (services_.fileExists) {
    context.fileExists = [exists = services_.fileExists](std::u16string_view path) {
      return exists(std::u16string(path));
    };
  }
  return context;
}

bool PreviewForm::TakeOwnNavigation(NavigationKind kind, bool redirect,
                                    std::u16string_view address) {
  return loader_.TakeOwnNavigation(kind, redirect, address);
}

void PreviewForm::SendMailTo(const std::u16string& mailTo) {
  channel_.Outgoing().MailTo = mailTo;
  channel_.Report(BrowserAction::baMailTo);
}

void PreviewForm::SendCallback(const std::u16string& action, const std::u16string& params) {
  channel_.Outgoing().CallbackAction = action;
  channel_.Outgoing().CallbackParams = params;
  channel_.Report(BrowserAction::baCallback);
}

void PreviewForm::ShowFileInExplorer(const std::u16string& path) { lira::ShowFileInExplorer(path); }

void PreviewForm::ShellOpenFile(const std::u16string& path) { lira::ShellOpenFile(path); }

}  // namespace lira
