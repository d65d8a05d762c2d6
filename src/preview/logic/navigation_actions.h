// What the link handling does outside the preview once the engine has its decision. The preview
// link actions carry it out with reports and the desktop helpers.
#pragma once

#include <string>

namespace lira {

class INavigationActions {
 public:
  virtual ~INavigationActions() = default;
  // The configured browser program or the user's default browser; true when one was started.
  virtual bool OpenInBrowser(const std::u16string& address) = 0;
  // Reports baMailTo with MailTo = `mailTo`.
  virtual void SendMailTo(const std::u16string& mailTo) = 0;
  // Reports baCallback with CallbackAction and CallbackParams.
  virtual void SendCallback(const std::u16string& action, const std::u16string& params) = 0;
  virtual void ShowInFileManager(const std::u16string& path) = 0;
  virtual void OpenWithDefaultApp(const std::u16string& path) = 0;
};

}  // namespace lira
