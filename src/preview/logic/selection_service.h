// The page's selection, which only the web process can read: asked for the client's selection
// report and for "Translaction...", whose answer opens the translation page in the user's web
// browser with the selected text or, when nothing is selected, the start of the shown mail.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "parentlink/wire/webmail_config.h"
#include "preview/logic/shown_content.h"
#include "preview/logic/shown_mail_text.h"
#include "preview/logic/user_message_args.h"

namespace lira {

class SelectionService {
 public:
  struct Hooks {
    // The way to the shown page's web process; nothing goes while there is no browser.
    std::function<void(const std::string& name, const UserMessageArgs& args)> sendToWebProcess;
    // The selection (plain text, possibly empty) for the mail client.
    std::function<void(const std::u16string& text)> reportSelection;
    std::function<bool(const std::u16string& address)> openInBrowser;
    std::function<std::u16string(std::u16string_view html)> mailToText = PreviewMailText;
  };

  // The translation address and the shown content are read at each use.
  SelectionService(const ConfigRecord& config, const ShownContent& shown, Hooks hooks);

  // Translates text, or the page's selection when it is empty. Without a configured address
  // nothing happens.
  void Translate(const std::u16string& text);
  // Asks for the selection; its answer becomes the selection report.
  void RequestForClient();
  // A message from the web process. Anything but a "Msg_VisitDomRet" with arguments is ignored,
  // as is an answer of an unknown purpose.
  void OnProcessMessage(const std::string& name, const UserMessageArgs& args);

 private:
  void TranslateAnswer(const std::u16string& selection);

  const ConfigRecord& config_;
  const ShownContent& shown_;
  Hooks hooks_;
};

}  // namespace lira
