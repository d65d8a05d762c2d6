// The preview's browser on WebKit: it owns the WebKitWebView, the leash on it and its context
// menu, and connects every signal of the view. Everything it tells the preview goes through
// IBrowserEvents: ready once the leash is in place, loads and the end of the page's web process,
// the web process's messages and replies, the link under the pointer as status text, files
// dropped from outside.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <vector>

#include "preview/gtk/webkit_leash.h"
#include "preview/logic/browser_engine.h"
#include "preview/logic/browser_factory.h"
#include "preview/logic/context_menu_commands.h"

namespace lira {

class WebKitBrowser final : public IBrowserEngine {
 public:
  // `clicked` runs on each click of the user into the page.
  WebKitBrowser(WebKitWebContext* context, BrowserSetup setup, std::function<void()> clicked);
  ~WebKitBrowser() override;
  WebKitBrowser(const WebKitBrowser&) = delete;
  WebKitBrowser& operator=(const WebKitBrowser&) = delete;

  // The view to place into the preview window and to connect the preview's own signals to.
  WebKitWebView* WebView() const { return view_; }
  WebKitLeash& Leash() { return *leash_; }

  std::vector<std::u16string> LoadHtml(const std::string& html) override;
  std::vector<std::u16string> LoadUri(const std::u16string& uri) override;
  std::vector<std::u16string> GoBack() override;
  std::vector<std::u16string> GoForward() override;
  std::vector<std::u16string> Reload() override;
  void SetRemoteContentBlocked(bool blocked, std::int32_t load) override;
  void StopLoad() override;
  void SetZoomLevel(double level) override;
  void Find(const std::u16string& text) override;
  void StopFinding() override;
  void ExecuteJavaScript(const std::u16string& script) override;
  std::u16string MainFrameUri() const override;
  void SendProcessMessage(const std::string& name, const UserMessageArgs& args) override;

 private:
  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void OnWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                     gpointer self);
  static void OnMessageReply(GObject* view, GAsyncResult* result, gpointer self);
  static gboolean OnUserMessage(WebKitWebView* view, WebKitUserMessage* message, gpointer self);
  void HandOn(WebKitUserMessage* message);
  static void OnMouseTargetChanged(GtkWidget* view, gpointer hit, guint modifiers, gpointer self);
  static gboolean OnButtonPress(GtkWidget* view, GdkEvent* event, gpointer self);
  static gboolean OnDragMotion(GtkWidget* view, GdkDragContext* context, gint x, gint y, guint time,
                               gpointer self);
  static void OnDragLeave(GtkWidget* view, GdkDragContext* context, guint time, gpointer self);
  static gboolean OnDragDrop(GtkWidget* view, GdkDragContext* context, gint x, gint y, guint time,
                             gpointer self);
  static void OnDragDataReceived(GtkWidget* view, GdkDragContext* context, gint x, gint y,
                                 GtkSelectionData* data, guint info, guint time, gpointer self);
  void ReportStatus(std::u16string text);
  std::vector<std::u16string> StepTo(WebKitBackForwardListItem* item, bool back);

  WebKitWebView* view_;
  // Cancelled on destruction, so late replies never reach a destroyed browser.
  GCancellable* cancellable_;
  std::unique_ptr<WebKitLeash> leash_;
  std::unique_ptr<IContextMenuActions> menu_;  // goes before the leash its downloads pass
  IBrowserEvents& events_;
  std::function<void()> clicked_;  // a user's click into the page
  std::u16string status_;
  bool dropPending_ = false;
};

}  // namespace lira
