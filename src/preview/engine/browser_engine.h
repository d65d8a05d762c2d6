// What the preview window asks of its browser. Free of WebKit so the preview's logic can be
// tested against a fake; WebKitBrowserEngine is the real one.
#pragma once

#include <functional>
#include <string>

#include "preview/engine/user_message_args.h"

namespace lira {

class IBrowserEngine {
 public:
  using MessageHandler = std::function<void(const std::string& name, const UserMessageArgs& args)>;
  using LoadFinishedHandler = std::function<void()>;

  virtual ~IBrowserEngine() = default;

  // Navigates the main frame.
  virtual void LoadUri(const std::u16string& uri) = 0;
  // Shows the HTML string as the document of "about:blank".
  virtual void LoadHtml(const std::u16string& html) = 0;
  virtual bool CanGoBack() const = 0;
  virtual void GoBack() = 0;
  virtual bool CanGoForward() const = 0;
  virtual void GoForward() = 0;
  virtual void Reload() = 0;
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
  // Page scripts (script elements, event attributes, javascript: links); applies from the next
  // load on.
  virtual void SetPageScriptsEnabled(bool enabled) = 0;
  // Sends a named message to the page's web process. Its reply, if any, arrives through the
  // message handler; nothing waits for it.
  virtual void SendProcessMessage(const std::string& name, const UserMessageArgs& args) = 0;
  virtual void SetMessageHandler(MessageHandler handler) = 0;
  // Called when a load of the main frame has ended, successfully or not.
  virtual void SetMainFrameLoadFinishedHandler(LoadFinishedHandler handler) = 0;
};

}  // namespace lira
