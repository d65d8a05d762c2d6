/*
 * Sends the selection requests through whichever browser the content holds at that moment; while
 * it holds none, a message is dropped, not kept for later.
 */
#include "preview/conductor/selection_service.h"

namespace lira {

SelectionService::SelectionService(const ConfigRecord& config, const PreviewContent& content,
                                   INavigationActions& links, ClientChannel& channel)
    : config_(config), content_(content), links_(links), channel_(channel) {}

void SelectionService::SendToWebProcess(const std::string& name, const UserMessageArgs& args) {
  if (IBrowserEngine* browser = content_.Browser()) browser->SendProcessMessage(name, args);
}

}  // namespace lira
