// The context menu's commands, carried out by the preview window.
#include "preview/web_mail_form.h"

namespace lira {

void TWebMailForm::AttachContextMenu() {
  pageCommands_ = services_.contextMenu
                      ? services_.contextMenu(services_.windows->FormHandle(), *browser_, *this)
                      : nullptr;
}

void TWebMailForm::EngineCopy() {
  if (pageCommands_) pageCommands_->CopySelection();
}

void TWebMailForm::EngineViewSource() {
  if (pageCommands_) pageCommands_->ShowPageSource();
}

void TWebMailForm::CopyLinkToClipboard(const std::u16string& linkUrl) {
  if (pageCommands_) pageCommands_->CopyTextToClipboard(linkUrl);
}

void TWebMailForm::SaveResourceAs(const std::u16string& sourceUrl) {
  if (pageCommands_) {
    lira::SaveResourceAs(sourceUrl, pageCommands_->SaveDialog(), pageCommands_->Downloader());
  }
}

void TWebMailForm::TranslateText(const std::u16string& selectionText) {
  translator_.TranslateText(selectionText);
}

}  // namespace lira
