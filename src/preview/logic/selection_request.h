// Asking the web process for the page's selected text, which only it can read. The answer
// ("Msg_VisitDomRet") arrives on its own later; see SelectionAnswerHandler.
#pragma once

#include <cstdint>
#include <string>

#include "preview/logic/user_message_args.h"

namespace lira {

// The preview's way to the web process of its page.
class IWebProcessChannel {
 public:
  virtual ~IWebProcessChannel() = default;
  virtual bool IsBrowserInitialised() const = 0;
  virtual void SendToWebProcess(const std::string& name, const UserMessageArgs& args) = 0;
};

// purpose: kSelectionForTranslation or kSelectionForClient. Without a browser nothing is sent.
void RequestSelection(std::int32_t purpose, IWebProcessChannel& channel);

}  // namespace lira
