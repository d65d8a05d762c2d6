// What the preview asks of its browser. Free of WebKit so the preview's logic can be tested
// against a fake; the WebKit browser is the real one. Its events arrive through IBrowserEvents.
#pragma once

#include <string>

#include "preview/logic/content_target.h"
#include "preview/logic/user_message_args.h"

namespace lira {

class IBrowserEngine : public IContentTarget {
 public:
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
  // Sends a named message to the page's web process. Its reply, if any, arrives as an event;
  // nothing waits for it.
  virtual void SendProcessMessage(const std::string& name, const UserMessageArgs& args) = 0;
};

}  // namespace lira
