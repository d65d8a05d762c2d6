// The context menu's commands, carried out by the preview window.
#include "preview/web_mail_form.h"

namespace lira {

// Commands() can be null; this command and the three after it then do nothing.
void TWebMailForm::EngineCopy() {
  if (PageCommands* commands = Commands()) commands->CopySelection();
}

void TWebMailForm::EngineViewSource() {
  if (PageCommands* commands = Commands()) commands->ShowPageSource();
}

void TWebMailForm::CopyLinkToClipboard(const std::u16string& linkUrl) {
  if (PageCommands* commands = Commands()) commands->CopyTextToClipboard(linkUrl);
}

void TWebMailForm::SaveResourceAs(const std::u16string& sourceUrl) {
  if (PageCommands* commands = Commands()) {
    // The prefix reaches the free function, as the bare name would find this method.
    lira::SaveResourceAs(sourceUrl, commands->SaveDialog(), commands->Downloader());
  }
}

void TWebMailForm::TranslateText(const std::u16string& selectionText) {
  // Needs no page commands, so it works even when Commands() is null.
  translator_.TranslateText(selectionText);
}

}  // namespace lira
