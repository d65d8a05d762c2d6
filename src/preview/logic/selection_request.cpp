#include "preview/logic/selection_request.h"

#include "preview/logic/visit_dom_messages.h"

namespace lira {

void RequestSelection(std::int32_t purpose, RendererChannel& channel) {
  if (!channel.IsBrowserInitialised()) return;
  channel.SendToRenderer(kMsgVisitDom, {purpose});
}

}  // namespace lira
