/*
 * Passes each link action straight on, to the client as a report or to a platform function. It
 * holds references, so the configuration and the channel must outlive it.
 */
#include "preview/conductor/link_actions.h"

#include "platform/file_manager.h"
#include "platform/file_opener.h"
#include "preview/conductor/browser_opener.h"

namespace lira {

LinkActions::LinkActions(const ConfigRecord& config, ClientChannel& channel)
    : config_(config), channel_(channel) {}

bool LinkActions::OpenInBrowser(const std::u16string& address) {
  return lira::OpenInBrowser(address, config_.HttpBrowserExtName);
}

void LinkActions::SendMailTo(const std::u16string& mailTo) { channel_.ReportMailTo(mailTo); }

void LinkActions::SendCallback(const std::u16string& action, const std::u16string& params) {
  channel_.ReportCallback(action, params);
}

// Without lira:: this method would call itself without end; the same holds for OpenWithDefaultApp
// below.
void LinkActions::ShowInFileManager(const std::u16string& path) { lira::ShowInFileManager(path); }

void LinkActions::OpenWithDefaultApp(const std::u16string& path) { lira::OpenWithDefaultApp(path); }

}  // namespace lira
