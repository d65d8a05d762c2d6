#include "preview/gtk/webkit_browser.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "preview/engine/user_message_variant.h"
#include "preview/gtk/webkit_context_menu.h"
#include "preview/logic/dropped_files.h"
#include "preview/logic/remote_content_messages.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

constexpr double kZoomStep = 1.2;
constexpr char kOwnScriptWorld[] = "lira-browser";

// A page's connection hints (<link rel=preconnect>, <link rel=dns-prefetch>) make the engine look
// a host up before anything is asked of it: no request the web process could refuse.
void TurnOffConnectionHints(WebKitSettings* settings) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    const std::string_view name = webkit_feature_get_identifier(feature);
    if (name == "LinkPreconnect" || name == "LinkDNSPrefetch" || name == "LinkPreconnectEarlyHints")
      webkit_settings_set_feature_enabled(settings, feature, FALSE);
  }
  webkit_feature_list_unref(features);
}

WebKitSettings* NewSettings(bool pageScripts) {
  // No DNS look-ups ahead of the user's clicks: they would tell a mail's sender that it was read.
  WebKitSettings* settings = WEBKIT_SETTINGS(
      g_object_new(WEBKIT_TYPE_SETTINGS, "enable-javascript-markup", pageScripts ? TRUE : FALSE,
                   "enable-dns-prefetching", FALSE, nullptr));
  TurnOffConnectionHints(settings);
  return settings;
}

GdkAtom UriListAtom() { return gdk_atom_intern_static_string("text/uri-list"); }

// Files dragged in from outside; drags that start on the page itself stay the engine's.
bool IsOutsideFileDrag(GdkDragContext* context) {
  if (gtk_drag_get_source_widget(context) != nullptr) return false;
  for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next) {
    if (GDK_POINTER_TO_ATOM(target->data) == UriListAtom()) return true;
  }
  return false;
}

std::vector<std::string> UrisOf(GtkSelectionData* data) {
  std::vector<std::string> uris;
  gchar** list = gtk_selection_data_get_uris(data);
  for (gchar** uri = list; uri != nullptr && *uri != nullptr; ++uri) uris.emplace_back(*uri);
  g_strfreev(list);
  return uris;
}

}  // namespace

WebKitBrowser::WebKitBrowser(WebKitWebContext* context, BrowserSetup setup,
                             std::function<void()> clicked)
    : cancellable_(g_cancellable_new()), events_(setup.events), clicked_(std::move(clicked)) {
  WebKitSettings* settings = NewSettings(setup.pageScripts);
  view_ = WEBKIT_WEB_VIEW(g_object_ref_sink(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, nullptr)));
  g_object_unref(settings);
  g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(OnWebProcessTerminated), this);
  g_signal_connect(view_, "user-message-received", G_CALLBACK(OnUserMessage), this);
  g_signal_connect(view_, "mouse-target-changed", G_CALLBACK(OnMouseTargetChanged), this);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(OnButtonPress), this);
  // Connected before the engine's own class handlers run, so that a dropped file never becomes
  // a navigation.
  g_signal_connect(view_, "drag-motion", G_CALLBACK(OnDragMotion), this);
  g_signal_connect(view_, "drag-leave", G_CALLBACK(OnDragLeave), this);
  g_signal_connect(view_, "drag-drop", G_CALLBACK(OnDragDrop), this);
  g_signal_connect(view_, "drag-data-received", G_CALLBACK(OnDragDataReceived), this);
  leash_ =
      std::make_unique<WebKitLeash>(view_, setup.guard, setup.links, [this] { events_.OnReady(); });
  menu_ = AttachWebKitContextMenu(view_, *leash_, std::move(setup.translate));
}

WebKitBrowser::~WebKitBrowser() {
  menu_.reset();
  leash_.reset();
  g_cancellable_cancel(cancellable_);
  g_signal_handlers_disconnect_by_data(view_, this);
  g_object_unref(cancellable_);
  g_object_unref(view_);
}

std::vector<std::u16string> WebKitBrowser::LoadHtml(const std::string& html) {
  webkit_web_view_load_html(view_, html.c_str(), ToUtf8(kBlankPage).c_str());
  return {kBlankPage};
}

std::vector<std::u16string> WebKitBrowser::LoadUri(const std::u16string& uri) {
  webkit_web_view_load_uri(view_, ToUtf8(uri).c_str());
  // As asked, and as the engine spells it (it may add a "/" or escapes).
  return {uri, MainFrameUri()};
}

std::vector<std::u16string> WebKitBrowser::StepTo(WebKitBackForwardListItem* item, bool back) {
  if (item == nullptr) return {};
  std::vector<std::u16string> addresses{FromUtf8(webkit_back_forward_list_item_get_uri(item))};
  if (back) {
    webkit_web_view_go_back(view_);
  } else {
    webkit_web_view_go_forward(view_);
  }
  return addresses;
}

std::vector<std::u16string> WebKitBrowser::GoBack() {
  return StepTo(
      webkit_back_forward_list_get_back_item(webkit_web_view_get_back_forward_list(view_)), true);
}

std::vector<std::u16string> WebKitBrowser::GoForward() {
  return StepTo(
      webkit_back_forward_list_get_forward_item(webkit_web_view_get_back_forward_list(view_)),
      false);
}

std::vector<std::u16string> WebKitBrowser::Reload() {
  std::vector<std::u16string> addresses{MainFrameUri()};
  webkit_web_view_reload(view_);
  return addresses;
}

void WebKitBrowser::SetRemoteContentBlocked(bool blocked, std::int32_t load) {
  GVariant* rule = g_variant_ref_sink(g_variant_new("(ii)", blocked ? 1 : 0, load));
  // A web process started for the load (a new one, or one the engine swaps in) starts with the
  // rule; the page's present process hears of it before the load.
  webkit_web_context_set_web_extensions_initialization_user_data(webkit_web_view_get_context(view_),
                                                                 rule);
  webkit_web_view_send_message_to_page(view_, webkit_user_message_new(kMsgRemoteContent, rule),
                                       cancellable_, nullptr, nullptr);
  g_variant_unref(rule);
}

void WebKitBrowser::StopLoad() { webkit_web_view_stop_loading(view_); }

void WebKitBrowser::SetZoomLevel(double level) {
  webkit_web_view_set_zoom_level(view_, std::pow(kZoomStep, level));
}

void WebKitBrowser::Find(const std::u16string& text) {
  WebKitFindController* finder = webkit_web_view_get_find_controller(view_);
  webkit_find_controller_search(
      finder, ToUtf8(text).c_str(),
      WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND, G_MAXUINT);
}

void WebKitBrowser::StopFinding() {
  webkit_find_controller_search_finish(webkit_web_view_get_find_controller(view_));
  // The search leaves its last match selected; clear it from a world of our own, out of reach of
  // page scripts.
  webkit_web_view_evaluate_javascript(view_, "getSelection().removeAllRanges()", -1,
                                      kOwnScriptWorld, "about:blank", nullptr, nullptr, nullptr);
}

void WebKitBrowser::ExecuteJavaScript(const std::u16string& script) {
  webkit_web_view_evaluate_javascript(view_, ToUtf8(script).c_str(), -1, nullptr, "about:blank",
                                      nullptr, nullptr, nullptr);
}

std::u16string WebKitBrowser::MainFrameUri() const {
  const gchar* uri = webkit_web_view_get_uri(view_);
  return uri ? FromUtf8(uri) : std::u16string();
}

void WebKitBrowser::SendProcessMessage(const std::string& name, const UserMessageArgs& args) {
  WebKitUserMessage* message = webkit_user_message_new(name.c_str(), ToVariantTuple(args));
  webkit_web_view_send_message_to_page(view_, message, cancellable_, OnMessageReply, this);
}

void WebKitBrowser::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  IBrowserEvents& events = static_cast<WebKitBrowser*>(self)->events_;
  if (event == WEBKIT_LOAD_STARTED) events.OnLoadEvent(LoadEvent::Started);
  if (event == WEBKIT_LOAD_FINISHED) events.OnLoadEvent(LoadEvent::Finished);
}

void WebKitBrowser::OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                           gpointer self) {
  // Crashed, or over its memory limit (the system's killer counts as a crash); never ended by
  // us. The view stays blank until something is loaded again.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  static_cast<WebKitBrowser*>(self)->events_.OnLoadEvent(LoadEvent::ProcessEnded);
}

void WebKitBrowser::OnMessageReply(GObject* view, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  WebKitUserMessage* reply =
      webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (!reply) {
    // Cancelled: the browser is gone. Otherwise the page did not take the message, or its web
    // process went away; either way there is nothing to report.
    g_clear_error(&error);
    return;
  }
  if (g_object_is_floating(reply)) g_object_ref_sink(reply);
  static_cast<WebKitBrowser*>(self)->HandOn(reply);
  g_object_unref(reply);
}

gboolean WebKitBrowser::OnUserMessage(WebKitWebView*, WebKitUserMessage* message, gpointer self) {
  static_cast<WebKitBrowser*>(self)->HandOn(message);
  return TRUE;
}

void WebKitBrowser::HandOn(WebKitUserMessage* message) {
  events_.OnProcessMessage(webkit_user_message_get_name(message),
                           FromVariantTuple(webkit_user_message_get_parameters(message)));
}

void WebKitBrowser::OnMouseTargetChanged(GtkWidget*, gpointer hit, guint, gpointer self) {
  auto* result = WEBKIT_HIT_TEST_RESULT(hit);
  const gchar* link = webkit_hit_test_result_context_is_link(result)
                          ? webkit_hit_test_result_get_link_uri(result)
                          : nullptr;
  static_cast<WebKitBrowser*>(self)->ReportStatus(FromUtf8(link != nullptr ? link : ""));
}

gboolean WebKitBrowser::OnButtonPress(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<WebKitBrowser*>(self)->clicked_();
  return FALSE;
}

void WebKitBrowser::ReportStatus(std::u16string text) {
  // The engine tells about every element under the pointer; the status text changes only when
  // the link under it does.
  if (text == status_) return;
  status_ = std::move(text);
  events_.OnStatusMessage(status_);
}

gboolean WebKitBrowser::OnDragMotion(GtkWidget*, GdkDragContext* context, gint, gint, guint time,
                                     gpointer) {
  if (!IsOutsideFileDrag(context)) return FALSE;
  const GdkDragAction action = (gdk_drag_context_get_actions(context) & GDK_ACTION_COPY) != 0
                                   ? GDK_ACTION_COPY
                                   : gdk_drag_context_get_suggested_action(context);
  gdk_drag_status(context, action, time);
  return TRUE;
}

void WebKitBrowser::OnDragLeave(GtkWidget* view, GdkDragContext* context, guint, gpointer) {
  if (IsOutsideFileDrag(context)) g_signal_stop_emission_by_name(view, "drag-leave");
}

gboolean WebKitBrowser::OnDragDrop(GtkWidget* view, GdkDragContext* context, gint, gint, guint time,
                                   gpointer self) {
  if (!IsOutsideFileDrag(context)) return FALSE;
  static_cast<WebKitBrowser*>(self)->dropPending_ = true;
  gtk_drag_get_data(view, context, UriListAtom(), time);
  return TRUE;
}

void WebKitBrowser::OnDragDataReceived(GtkWidget* view, GdkDragContext* context, gint, gint,
                                       GtkSelectionData* data, guint, guint time, gpointer self) {
  auto* host = static_cast<WebKitBrowser*>(self);
  if (!host->dropPending_) return;
  host->dropPending_ = false;
  g_signal_stop_emission_by_name(view, "drag-data-received");
  const std::vector<std::u16string> paths = DroppedFilePaths(UrisOf(data));
  gtk_drag_finish(context, !paths.empty(), FALSE, time);
  if (!paths.empty()) host->events_.OnFilesDropped(paths);
}

}  // namespace lira
