// The page's selection, which only the web process can read: asked for the client's selection
// report and for "Translaction...", whose answer opens the translation page in the browser.
#pragma once

#include <string>

#include "parentlink/wire/webmail_config.h"
#include "preview/conductor/client_channel.h"
#include "preview/conductor/preview_content.h"
#include "preview/logic/navigation_actions.h"
#include "preview/logic/selection_answer.h"
#include "preview/logic/selection_request.h"
#include "preview/logic/translation.h"
#include "preview/logic/visit_dom_messages.h"

namespace lira {

class SelectionService final : private IWebProcessChannel,
                               private ITranslationHost,
                               private ISelectionAnswerHost {
 public:
  // The web process is reached through the content's browser; answers for the client are
  // reported on `channel`, translations open through `links`.
  SelectionService(const ConfigRecord& config, const PreviewContent& content,
                   INavigationActions& links, ClientChannel& channel);

  // Translates text, or the page's selection when it is empty.
  void Translate(const std::u16string& text) { translator_.TranslateText(text); }
  // Asks for the selection; its answer becomes the selection report.
  void RequestForClient() { RequestSelection(kSelectionForClient, *this); }
  // A message from the web process: the answers to both.
  void OnProcessMessage(const std::string& name, const UserMessageArgs& args) {
    answers_.OnMessage(name, args);
  }

 private:
  bool IsBrowserInitialised() const override { return content_.Browser() != nullptr; }
  void SendToWebProcess(const std::string& name, const UserMessageArgs& args) override;
  std::u16string TranslationUrl() const override { return config_.TranslationURL; }
  bool OpenInBrowser(const std::u16string& address) override {
    return links_.OpenInBrowser(address);
  }
  const ShownContent& LastContent() const override { return content_.Shown(); }
  void ReportSelectedText(const std::u16string& text) override { channel_.ReportSelection(text); }

  const ConfigRecord& config_;
  const PreviewContent& content_;
  INavigationActions& links_;
  ClientChannel& channel_;
  Translator translator_{*this, *this};
  SelectionAnswerHandler answers_{*this, translator_};
};

}  // namespace lira
