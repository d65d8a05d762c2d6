/*
 * Sends the purpose as the message's only argument, and drops the request without queuing it when
 * the browser is not initialised.
 */
#include "preview/logic/selection_request.h"

#include "preview/logic/visit_dom_messages.h"

namespace lira {

void RequestSelection(std::int32_t purpose, IWebProcessChannel& channel) {
  if (!channel.IsBrowserInitialised()) return;
  channel.SendToWebProcess(kMsgVisitDom, {purpose});
}

}  // namespace lira
