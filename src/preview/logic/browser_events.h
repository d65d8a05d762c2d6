// The browser's events that the preview handles, on the main thread: the one way from the
// browser to the preview.
#pragma once

#include <string>
#include <vector>

#include "preview/logic/load_event.h"
#include "preview/logic/user_message_args.h"

namespace lira {

class IBrowserEvents {
 public:
  virtual ~IBrowserEvents() = default;
  // The browser may load content from now on (its leash is in place); once, maybe before
  // its creation has returned.
  virtual void OnReady() = 0;
  // The start and the end of each load of the main frame.
  virtual void OnLoadEvent(LoadEvent event) = 0;
  // A message from the page's web process: the reply to one sent to it, or its own word (e.g.
  // remote content it blocked).
  virtual void OnProcessMessage(const std::string& name, const UserMessageArgs& args) = 0;
  // The status text changed, e.g. the pointer entered a link (its address) or left it (empty).
  virtual void OnStatusMessage(const std::u16string& text) = 0;
  // Files were dropped on the browser: their local paths.
  virtual void OnFilesDropped(const std::vector<std::u16string>& paths) = 0;
};

}  // namespace lira
