// What a clicked link does outside the preview once the leash has decided: a browser, a report
// to the client, the file manager or the file's application.
#pragma once

#include <string>

#include "parentlink/wire/webmail_config.h"
#include "preview/conductor/client_channel.h"
#include "preview/logic/navigation_actions.h"

namespace lira {

class LinkActions final : public INavigationActions {
 public:
  // The browser program is read from `config` at each call.
  LinkActions(const ConfigRecord& config, ClientChannel& channel);

  // The configured browser program, else the default one.
  bool OpenInBrowser(const std::u16string& address) override;
  void SendMailTo(const std::u16string& mailTo) override;
  void SendCallback(const std::u16string& action, const std::u16string& params) override;
  void ShowInFileManager(const std::u16string& path) override;
  void OpenWithDefaultApp(const std::u16string& path) override;

 private:
  const ConfigRecord& config_;
  ClientChannel& channel_;
};

}  // namespace lira
