#include "preview/gtk/webkit_leash.h"

#include <libsoup/soup.h>

#include "preview/logic/navigation_policy.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

NavigationKind KindOf(WebKitNavigationAction* action) {
  switch (webkit_navigation_action_get_navigation_type(action)) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
      return NavigationKind::LinkClicked;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
      return NavigationKind::FormSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
      return NavigationKind::BackForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
      return NavigationKind::Reload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
      return NavigationKind::FormResubmitted;
    default:
      return NavigationKind::Other;
  }
}

std::u16string AddressOf(WebKitURIRequest* request) {
  const gchar* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? FromUtf8(uri) : std::u16string();
}

EngineNavigation Describe(WebKitNavigationAction* action) {
  return {.address = AddressOf(webkit_navigation_action_get_request(action)),
          .kind = KindOf(action),
          .redirect = webkit_navigation_action_is_redirect(action) != FALSE,
          .mouseButton = webkit_navigation_action_get_mouse_button(action),
          .tabModifiers = (webkit_navigation_action_get_modifiers(action) &
                           (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) != 0,
          .ownLoad = false};
}

// A response the server wants saved rather than shown.
bool IsAttachment(WebKitURIResponse* response) {
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  const char* disposition =
      headers ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
  if (!disposition) return false;
  while (g_ascii_isspace(*disposition)) ++disposition;
  return g_ascii_strncasecmp(disposition, "attachment", 10) == 0;
}

}  // namespace

WebKitLeash::WebKitLeash(WebKitWebView* view, INavigationGuard& guard, INavigationActions& links,
                         std::function<void()> filterSettled)
    : view_(view),
      context_(webkit_web_view_get_context(view)),
      guard_(guard),
      links_(links),
      filter_([this, settled = std::move(filterSettled)] {
        SyncScriptFilter();
        if (settled) settled();
      }) {
  g_signal_connect(view_, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
  g_signal_connect(view_, "create", G_CALLBACK(OnCreate), this);
  g_signal_connect(view_, "script-dialog", G_CALLBACK(OnScriptDialog), this);
  g_signal_connect(context_, "download-started", G_CALLBACK(OnDownloadStarted), this);
}

WebKitLeash::~WebKitLeash() {
  if (actionSource_ != 0) g_source_remove(actionSource_);
  g_signal_handlers_disconnect_by_data(context_, this);
  g_signal_handlers_disconnect_by_data(view_, this);
  for (WebKitDownload* download : ownDownloads_) g_object_unref(download);
}

void WebKitLeash::DownloadOwn(const std::string& uri) {
  // Known by the object: the engine reports it after this returns.
  if (WebKitDownload* download = webkit_web_view_download_uri(view_, uri.c_str())) {
    ownDownloads_.insert(download);
  }
}

gboolean WebKitLeash::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self) {
  auto* leash = static_cast<WebKitLeash*>(self);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
      leash->DecideNavigationAction(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      leash->DecideNewWindowAction(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      return leash->DecideResponse(decision);
    default:
      webkit_policy_decision_ignore(decision);
      return TRUE;
  }
}

void WebKitLeash::DecideNavigationAction(WebKitPolicyDecision* decision) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  EngineNavigation navigation = Describe(action);
  navigation.ownLoad =
      guard_.TakeOwnNavigation(navigation.kind, navigation.redirect, navigation.address);
  // Before the answer: the page's resources follow it, under the filter the mode asks for now.
  SyncScriptFilter();
  const NavigationOutcome outcome = DecideNavigation(navigation, guard_.NavigationState());
  if (outcome.cancel) {
    webkit_policy_decision_ignore(decision);
  } else {
    webkit_policy_decision_use(decision);
  }
  ActLater(outcome);
}

void WebKitLeash::DecideNewWindowAction(WebKitPolicyDecision* decision) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  webkit_policy_decision_ignore(decision);
  ActLater(DecideNewWindow(Describe(action)));
}

GtkWidget* WebKitLeash::OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  static_cast<WebKitLeash*>(self)->ActLater(DecideNewWindow(Describe(action)));
  return nullptr;
}

bool WebKitLeash::DecideResponse(WebKitPolicyDecision* decision) {
  auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  const bool refused =
      IsAttachment(webkit_response_policy_decision_get_response(response)) ||
      (!webkit_response_policy_decision_is_main_frame_main_resource(response) &&
       RefuseFrameDocument(AddressOf(webkit_response_policy_decision_get_request(response)),
                           guard_.NavigationState()));
  if (!refused) return false;  // the engine's own choice: shown when it can show it
  webkit_policy_decision_ignore(decision);
  return true;
}

gboolean WebKitLeash::OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer) {
  // Nothing is shown. Alert, confirm and prompt end as dismissed; a page that asks before being
  // left is left, so that it cannot hold the preview.
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
    webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
  }
  return TRUE;
}

void WebKitLeash::OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  auto* leash = static_cast<WebKitLeash*>(self);
  if (webkit_download_get_web_view(download) != leash->view_) return;
  if (leash->ownDownloads_.erase(download) != 0) {
    g_object_unref(download);
    return;
  }
  webkit_download_cancel(download);
}

void WebKitLeash::SyncScriptFilter() {
  WebKitUserContentFilter* filter = filter_.Filter();
  if (!filter) return;
  const bool wanted = guard_.NavigationState().viewMode == PreviewMode::vmPreview;
  if (wanted == filterAdded_) return;
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view_);
  if (wanted) {
    webkit_user_content_manager_add_filter(manager, filter);
  } else {
    webkit_user_content_manager_remove_filter(manager, filter);
  }
  filterAdded_ = wanted;
}

void WebKitLeash::ActLater(const NavigationOutcome& outcome) {
  if (outcome.effect == LinkEffect::Nothing && !outcome.callback) return;
  actions_.push_back(outcome);
  if (actionSource_ == 0) actionSource_ = g_idle_add(&WebKitLeash::PerformNext, this);
}

gboolean WebKitLeash::PerformNext(gpointer self) {
  auto* leash = static_cast<WebKitLeash*>(self);
  const NavigationOutcome outcome = std::move(leash->actions_.front());
  leash->actions_.pop_front();
  const bool more = !leash->actions_.empty();
  if (!more) leash->actionSource_ = 0;
  PerformOutcome(outcome, leash->links_);
  return more ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

}  // namespace lira
