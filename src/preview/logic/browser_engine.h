// What the preview window asks of its browser. Free of WebKit so the preview's logic can be
// tested against a fake; the WebKit browser is the real one.
#pragma once

#include <functional>
#include <string>

#include "preview/logic/content_target.h"
#include "preview/logic/load_event.h"
#include "preview/logic/page_commands.h"
#include "preview/logic/user_message_args.h"

namespace lira {

class IBrowserEngine : public ContentTarget {
 public:
  using MessageHandler = std::function<void(const std::string& name, const UserMessageArgs& args)>;
  using LoadEventHandler = std::function<void(LoadEvent event)>;

  // Runs `ready` once the browser may load content: at once, or when its leash is in place.
  virtual void WhenReady(std::function<void()> ready) = 0;
  virtual void StopLoad() = 0;
  // Zoom in steps of 20 %: level L shows the page at 1.2^L, 0 is normal size.
  virtual void SetZoomLevel(double level) = 0;
  // Marks every match of text, ignoring case, as a new search from the top.
  virtual void Find(const std::u16string& text) = 0;
  // Ends the search, removes its marks and clears the selection.
  virtual void StopFinding() = 0;
  // Runs script once in the main frame, also while page scripts are off.
  virtual void ExecuteJavaScript(const std::u16string& script) = 0;
  // Address of the document in the main frame.
  virtual std::u16string MainFrameUri() const = 0;
  // Sends a named message to the page's web process. Its reply, if any, arrives through the
  // message handler; nothing waits for it.
  virtual void SendProcessMessage(const std::string& name, const UserMessageArgs& args) = 0;
  virtual void SetMessageHandler(MessageHandler handler) = 0;
  // Receives the start and the end of each load of the main frame.
  virtual void SetLoadEventHandler(LoadEventHandler handler) = 0;
  // The context menu's commands on this browser; nullptr where it has no menu.
  virtual PageCommands* Commands() = 0;
};

}  // namespace lira
