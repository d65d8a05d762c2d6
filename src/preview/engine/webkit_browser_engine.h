// The browser of the preview window: a WebKitWebView on the engine's context behind
// IBrowserEngine.
#pragma once

#include <webkit2/webkit2.h>

#include "preview/engine/browser_engine.h"

namespace lira {

class WebKitBrowserEngine final : public IBrowserEngine {
 public:
  // pageScripts off keeps the page's own scripts from running (preview mode).
  WebKitBrowserEngine(WebKitWebContext* context, bool pageScripts);
  ~WebKitBrowserEngine() override;
  WebKitBrowserEngine(const WebKitBrowserEngine&) = delete;
  WebKitBrowserEngine& operator=(const WebKitBrowserEngine&) = delete;

  // The view to place into the preview window and to connect the preview's own signals to.
  WebKitWebView* WebView() const { return view_; }

  void LoadUri(const std::u16string& uri) override;
  void LoadHtml(const std::u16string& html) override;
  bool CanGoBack() const override;
  void GoBack() override;
  bool CanGoForward() const override;
  void GoForward() override;
  void Reload() override;
  void StopLoad() override;
  void SetZoomLevel(double level) override;
  void Find(const std::u16string& text) override;
  void StopFinding() override;
  void ExecuteJavaScript(const std::u16string& script) override;
  std::u16string MainFrameUri() const override;
  void SetPageScriptsEnabled(bool enabled) override;
  void SendProcessMessage(const std::string& name, const UserMessageArgs& args) override;
  void SetMessageHandler(MessageHandler handler) override;
  void SetMainFrameLoadFinishedHandler(LoadFinishedHandler handler) override;

 private:
  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void OnMessageReply(GObject* view, GAsyncResult* result, gpointer self);

  WebKitWebView* view_;
  // Cancelled on destruction, so late replies never reach a destroyed engine.
  GCancellable* cancellable_;
  MessageHandler messageHandler_;
  LoadFinishedHandler loadFinishedHandler_;
};

}  // namespace lira
