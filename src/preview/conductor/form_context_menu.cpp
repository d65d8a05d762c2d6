// The context menu's commands, carried out by the preview window.
#include "preview/conductor/preview_form.h"

namespace lira {

// Does nothing while Commands() gives null, as do the view-source, copy-link and save commands
// below.
void PreviewForm::EngineCopy() {
  if (PageCommands* commands = Commands()) commands->CopySelection();
}

void PreviewForm::EngineViewSource() {
  if (PageCommands* commands = Commands()) commands->ShowPageSource();
}

void PreviewForm::CopyLinkToClipboard(const std::u16string& linkUrl) {
  if (PageCommands* commands = Commands()) commands->CopyTextToClipboard(linkUrl);
}

void PreviewForm::SaveResourceAs(const std::u16string& sourceUrl) {
  if (PageCommands* commands = Commands()) {
    // The prefix picks the free function: the plain name would find this method, which doesn't
    // take three arguments.
    lira::SaveResourceAs(sourceUrl, commands->SaveDialog(), commands->Downloader());
  }
}

void PreviewForm::TranslateText(const std::u16string& selectionText) {
  // Goes to the translator without needing Commands().
  translator_.TranslateText(selectionText);
}

}  // namespace lira
