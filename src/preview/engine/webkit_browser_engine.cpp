/*
 * Passes the preview's browser commands to one WebKitWebView and brings finished loads and page
 * replies back through two handlers. Text is turned from UTF-16 into UTF-8 on its way to WebKit
 * and back again for the address. Messages are asynchronous: SendProcessMessage returns at once,
 * and OnMessageReply hands over the answer later. Both callbacks carry a bare pointer to the
 * engine, so the destructor cuts them off before it lets go of the view.
 */
#include "preview/engine/webkit_browser_engine.h"

#include <cmath>

#include "preview/engine/user_message_variant.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

constexpr double kZoomStep = 1.2;
constexpr char kOwnScriptWorld[] = "lira-browser";

WebKitSettings* NewSettings(bool pageScripts) {
  // No DNS look-ups ahead of the user's clicks: they would tell a mail's sender that it was read.
  return WEBKIT_SETTINGS(g_object_new(WEBKIT_TYPE_SETTINGS, "enable-javascript-markup",
                                      pageScripts ? TRUE : FALSE, "enable-dns-prefetching", FALSE,
                                      nullptr));
}

}  // namespace

WebKitBrowserEngine::WebKitBrowserEngine(WebKitWebContext* context, bool pageScripts)
    : cancellable_(g_cancellable_new()) {
  WebKitSettings* settings = NewSettings(pageScripts);
  // A new widget is floating; sinking it gives the engine a reference of its own, so the view
  // outlives its removal from a container.
  view_ = WEBKIT_WEB_VIEW(g_object_ref_sink(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, nullptr)));
  g_object_unref(settings);
  g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
}

WebKitBrowserEngine::~WebKitBrowserEngine() {
  // The view may live on in its container, so both ways back to this object are closed here: a
  // pending send ends as cancelled, and the signal handlers are found by their data pointer and
  // removed.
  g_cancellable_cancel(cancellable_);
  g_signal_handlers_disconnect_by_data(view_, this);
  g_object_unref(cancellable_);
  g_object_unref(view_);
}

void WebKitBrowserEngine::LoadUri(const std::u16string& uri) {
  webkit_web_view_load_uri(view_, ToUtf8(uri).c_str());
}

void WebKitBrowserEngine::LoadHtml(const std::u16string& html) {
  // With about:blank as the base, relative addresses in the HTML have nothing to resolve against.
  webkit_web_view_load_html(view_, ToUtf8(html).c_str(), "about:blank");
}

bool WebKitBrowserEngine::CanGoBack() const { return webkit_web_view_can_go_back(view_); }

void WebKitBrowserEngine::GoBack() { webkit_web_view_go_back(view_); }

bool WebKitBrowserEngine::CanGoForward() const { return webkit_web_view_can_go_forward(view_); }

void WebKitBrowserEngine::GoForward() { webkit_web_view_go_forward(view_); }

void WebKitBrowserEngine::Reload() { webkit_web_view_reload(view_); }

void WebKitBrowserEngine::StopLoad() { webkit_web_view_stop_loading(view_); }

void WebKitBrowserEngine::SetZoomLevel(double level) {
  // Each level multiplies the size by 1.2: level 0 gives 1.0, level 2 gives 1.44 and level -1
  // about 0.83.
  webkit_web_view_set_zoom_level(view_, std::pow(kZoomStep, level));
}

void WebKitBrowserEngine::Find(const std::u16string& text) {
  WebKitFindController* finder = webkit_web_view_get_find_controller(view_);
  // G_MAXUINT puts no practical limit on the number of matches.
  webkit_find_controller_search(
      finder, ToUtf8(text).c_str(),
      WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND, G_MAXUINT);
}

void WebKitBrowserEngine::StopFinding() {
  webkit_find_controller_search_finish(webkit_web_view_get_find_controller(view_));
  // The search leaves its last match selected; clear it from a world of our own, out of reach of
  // page scripts.
  webkit_web_view_evaluate_javascript(view_, "getSelection().removeAllRanges()", -1,
                                      kOwnScriptWorld, "about:blank", nullptr, nullptr, nullptr);
}

void WebKitBrowserEngine::ExecuteJavaScript(const std::u16string& script) {
  // The null world name runs the script in the page's own world, where it shares the page's
  // variables. Without a callback, its result and its errors are dropped.
  webkit_web_view_evaluate_javascript(view_, ToUtf8(script).c_str(), -1, nullptr, "about:blank",
                                      nullptr, nullptr, nullptr);
}

std::u16string WebKitBrowserEngine::MainFrameUri() const {
  const gchar* uri = webkit_web_view_get_uri(view_);
  // The view has no address before its first load; that reads as empty.
  return uri ? FromUtf8(uri) : std::u16string();
}

void WebKitBrowserEngine::SetPageScriptsEnabled(bool enabled) {
  // This governs scripts in the page's markup as it is parsed, so a document already loaded keeps
  // what it has. ExecuteJavaScript works either way.
  webkit_settings_set_enable_javascript_markup(webkit_web_view_get_settings(view_), enabled);
}

void WebKitBrowserEngine::SendProcessMessage(const std::string& name, const UserMessageArgs& args) {
  WebKitUserMessage* message = webkit_user_message_new(name.c_str(), ToVariantTuple(args));
  webkit_web_view_send_message_to_page(view_, message, cancellable_, OnMessageReply, this);
}

void WebKitBrowserEngine::SetMessageHandler(MessageHandler handler) {
  messageHandler_ = std::move(handler);
}

void WebKitBrowserEngine::SetMainFrameLoadFinishedHandler(LoadFinishedHandler handler) {
  loadFinishedHandler_ = std::move(handler);
}

void WebKitBrowserEngine::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* engine = static_cast<WebKitBrowserEngine*>(self);
  // WebKit sends this event after a failed load as well, so the handler must not take it as proof
  // of success.
  if (event == WEBKIT_LOAD_FINISHED && engine->loadFinishedHandler_) engine->loadFinishedHandler_();
}

void WebKitBrowserEngine::OnMessageReply(GObject* view, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  WebKitUserMessage* reply =
      webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (!reply) {
    // Cancelled: the engine is gone. Otherwise the page did not take the message, or its web
    // process went away; either way there is nothing to report.
    g_clear_error(&error);
    return;
  }
  // The reply may be floating or already ours; sinking only a floating one leaves exactly one
  // reference for the unref at the end.
  if (g_object_is_floating(reply)) g_object_ref_sink(reply);
  // A reply means the send was not cancelled, so the engine still exists. Before this point self
  // must not be used.
  auto* engine = static_cast<WebKitBrowserEngine*>(self);
  if (engine->messageHandler_) {
    engine->messageHandler_(webkit_user_message_get_name(reply),
                            FromVariantTuple(webkit_user_message_get_parameters(reply)));
  }
  g_object_unref(reply);
}

}  // namespace lira
