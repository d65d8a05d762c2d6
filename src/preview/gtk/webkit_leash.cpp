/*
 * Answers the policy, new-window, dialog and download signals of one view at once and puts off
 * whatever must happen outside it. A navigation is put into neutral form by Describe and judged by
 * DecideNavigation against the guard's state; the rest of the outcome goes through ActLater into a
 * queue that PerformNext works off, one entry per idle call. The input handlers feed userActs_,
 * from which Describe reads whether the user acted. SyncModeGuards brings the script filter and
 * focus guard in line with the view mode before a navigation is answered.
 */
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

// A missing request and a request without an address both give an empty string.
std::u16string AddressOf(WebKitURIRequest* request) {
  const gchar* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? FromUtf8(uri) : std::u16string();
}

ViewKey KeyOf(const GdkEventKey& key) {
  const guint k = key.keyval;
  // Shift+Tab arrives as ISO_Left_Tab, hence its place beside Tab. Shift and the lock keys are not
  // command modifiers: Alt+A sets only commandModifier, Shift+Tab only tab, and Ctrl+Enter both
  // activation and commandModifier.
  return {.tab = k == GDK_KEY_Tab || k == GDK_KEY_ISO_Left_Tab || k == GDK_KEY_KP_Tab,
          .activation = k == GDK_KEY_Return || k == GDK_KEY_KP_Enter || k == GDK_KEY_ISO_Enter ||
                        k == GDK_KEY_space || k == GDK_KEY_KP_Space,
          .commandModifier = (key.state & (GDK_MOD1_MASK | GDK_CONTROL_MASK | GDK_SUPER_MASK |
                                           GDK_HYPER_MASK | GDK_META_MASK)) != 0};
}

// Runs in a script world of our own in every frame of a mail, before the mail's markup: page
// scripts are off, ours still run. An autofocus element never takes the focus unless the user
// clicks it or tabs to it, and no access key exists.
constexpr char kFocusGuard[] = R"((function () {
  var hadAutofocus = new WeakSet();
  var userFocusing = false;
  function tame(element) {
    if (element.hasAttribute('autofocus')) {
      hadAutofocus.add(element);
      element.removeAttribute('autofocus');
    }
    element.removeAttribute('accesskey');
  }
  function tameAll() {
    document.querySelectorAll('[autofocus],[accesskey]').forEach(tame);
  }
  // One pass once the mail is parsed, not a watch of every node the parser adds, which costs a
  // large mail its time to show; until then the focusin guard below keeps an autofocus element
  // from holding the focus, and the leash does not count an access key as the user's act.
  document.addEventListener('DOMContentLoaded', tameAll);
  new MutationObserver(function (records) {
    records.forEach(function (record) { tame(record.target); });
  }).observe(document, {subtree: true, attributes: true,
                        attributeFilter: ['autofocus', 'accesskey']});
  addEventListener('mousedown', function (e) { if (e.isTrusted) userFocusing = true; }, true);
  addEventListener('keydown', function (e) {
    if (e.isTrusted && e.key === 'Tab') userFocusing = true;
  }, true);
  addEventListener('focusin', function (e) {
    var target = e.target;
    if (!userFocusing && target.nodeType === Node.ELEMENT_NODE &&
        (hadAutofocus.has(target) || target.hasAttribute('autofocus'))) {
      target.blur();
    }
    userFocusing = false;
  }, true);
})();)";

// The two null lists put no limit on the addresses the script runs for. The caller owns the
// returned reference, which the leash's destructor drops.
WebKitUserScript* NewFocusGuard() {
  return webkit_user_script_new_for_world(kFocusGuard, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                          "lira-focus-guard", nullptr, nullptr);
}

// A response the server wants saved rather than shown.
bool IsAttachment(WebKitURIResponse* response) {
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  const char* disposition =
      headers ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
  // Without headers, as for a response that did not come over HTTP, or without this one, the
  // response is no attachment.
  if (!disposition) return false;
  while (g_ascii_isspace(*disposition)) ++disposition;
  // Compares only the first 10 characters, the length of "attachment", and ignores case:
  // "Attachment; filename=a.pdf" matches, "inline" does not.
  return g_ascii_strncasecmp(disposition, "attachment", 10) == 0;
}

}  // namespace

WebKitLeash::WebKitLeash(WebKitWebView* view, INavigationGuard& guard, INavigationActions& links,
                         std::function<void()> filterSettled)
    : view_(view),
      context_(webkit_web_view_get_context(view)),
      guard_(guard),
      links_(links),
      focusGuard_(NewFocusGuard()),
      filter_([this, settled = std::move(filterSettled)] {
        // Guards first, then the owner's callback: a load started from that callback must find the
        // filter already in place.
        SyncModeGuards();
        if (settled) settled();
      }) {
  // Does not wait for the filter: in preview mode the focus guard goes in now, and the filter
  // follows when it settles.
  SyncModeGuards();
  g_signal_connect(view_, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(OnButtonPress), this);
  g_signal_connect(view_, "key-press-event", G_CALLBACK(OnKeyPress), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
  g_signal_connect(view_, "create", G_CALLBACK(OnCreate), this);
  g_signal_connect(view_, "script-dialog", G_CALLBACK(OnScriptDialog), this);
  g_signal_connect(context_, "download-started", G_CALLBACK(OnDownloadStarted), this);
}

WebKitLeash::~WebKitLeash() {
  // A pending idle call would otherwise run on a destroyed leash; outcomes still queued are
  // dropped. The view must still be alive here, as the leash holds no reference to it.
  if (actionSource_ != 0) g_source_remove(actionSource_);
  g_signal_handlers_disconnect_by_data(context_, this);
  g_signal_handlers_disconnect_by_data(view_, this);
  // What is left are downloads that were asked for but never reported; their references end here.
  for (WebKitDownload* download : ownDownloads_) g_object_unref(download);
  webkit_user_script_unref(focusGuard_);
}

void WebKitLeash::DownloadOwn(const std::string& uri) {
  // Known by the object: the engine reports it after this returns.
  if (WebKitDownload* download = webkit_web_view_download_uri(view_, uri.c_str())) {
    // The reference returned by the engine stays in the set. It also keeps the object's address
    // from being reused by another download while OnDownloadStarted still has to recognise it.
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
      // A kind of request not known here is refused rather than left to the engine.
      webkit_policy_decision_ignore(decision);
      return TRUE;
  }
}

void WebKitLeash::DecideNavigationAction(WebKitPolicyDecision* decision) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  EngineNavigation navigation = Describe(action);
  // Describe leaves ownLoad false, since the action alone cannot tell a load of the preview's from
  // one of the page's; the guard is asked here, before DecideNavigation needs the answer.
  navigation.ownLoad =
      guard_.TakeOwnNavigation(navigation.kind, navigation.redirect, navigation.address);
  // Before the answer: the page's resources follow it, under the guards the mode asks for now.
  SyncModeGuards();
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
  // Refused whatever the outcome says: the view never opens a window, and the outcome only decides
  // what happens outside.
  webkit_policy_decision_ignore(decision);
  ActLater(DecideNewWindow(Describe(action)));
}

GtkWidget* WebKitLeash::OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  auto* leash = static_cast<WebKitLeash*>(self);
  leash->ActLater(DecideNewWindow(leash->Describe(action)));
  // Null tells the engine that no view was made, so no window opens.
  return nullptr;
}

bool WebKitLeash::DecideResponse(WebKitPolicyDecision* decision) {
  auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  // An attachment is refused in the main frame and in subframes alike. RefuseFrameDocument is
  // asked only about documents that are not the main one, which has already been judged as a
  // navigation.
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
  // TRUE marks the dialog as handled, which keeps the engine from showing its own.
  return TRUE;
}

void WebKitLeash::OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  auto* leash = static_cast<WebKitLeash*>(self);
  // The context reports the downloads of all its views, so those of others are left alone.
  if (webkit_download_get_web_view(download) != leash->view_) return;
  // The erase count tells the two cases apart: 1 for a download from DownloadOwn, which runs on
  // while our reference is dropped, 0 for one that gets cancelled.
  if (leash->ownDownloads_.erase(download) != 0) {
    g_object_unref(download);
    return;
  }
  webkit_download_cancel(download);
}

EngineNavigation WebKitLeash::Describe(WebKitNavigationAction* action) const {
  // Ctrl or Shift sets tabModifiers, Alt alone does not. userAct comes from the input recorded so
  // far, not from the action, so it is only right if read while the request is being handled.
  return {.address = AddressOf(webkit_navigation_action_get_request(action)),
          .kind = KindOf(action),
          .redirect = webkit_navigation_action_is_redirect(action) != FALSE,
          .mouseButton = webkit_navigation_action_get_mouse_button(action),
          .tabModifiers = (webkit_navigation_action_get_modifiers(action) &
                           (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) != 0,
          .ownLoad = false,
          .userAct = userActs_.LatestIsUsersAct()};
}

// The engine asks about a link after the input that activated it has gone to the web process,
// so the latest input seen here is that one.
gboolean WebKitLeash::OnButtonPress(GtkWidget*, GdkEventButton*, gpointer self) {
  static_cast<WebKitLeash*>(self)->userActs_.PointerPressed();
  // The press is only noted; FALSE lets it travel on to the page.
  return FALSE;
}

gboolean WebKitLeash::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
  static_cast<WebKitLeash*>(self)->userActs_.KeyPressed(KeyOf(*event));
  return FALSE;
}

void WebKitLeash::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // Commit is the moment the new document replaces the old one; the other load events do not touch
  // the record of input.
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<WebKitLeash*>(self)->userActs_.DocumentShown();
}

void WebKitLeash::SyncModeGuards() {
  const bool preview = guard_.NavigationState().viewMode == PreviewMode::vmPreview;
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view_);
  WebKitUserContentFilter* filter = filter_.Filter();
  // Acts only on a difference between the mode and what was last applied, so repeated calls
  // neither add nor remove twice. While the filter is null, filterAdded_ stays as it is and a
  // later call catches up.
  if (filter && preview != filterAdded_) {
    if (preview) {
      webkit_user_content_manager_add_filter(manager, filter);
    } else {
      webkit_user_content_manager_remove_filter(manager, filter);
    }
    filterAdded_ = preview;
  }
  if (preview != focusGuardAdded_) {
    if (preview) {
      webkit_user_content_manager_add_script(manager, focusGuard_);
    } else {
      webkit_user_content_manager_remove_script(manager, focusGuard_);
    }
    focusGuardAdded_ = preview;
  }
}

void WebKitLeash::ActLater(const NavigationOutcome& outcome) {
  if (outcome.effect == LinkEffect::Nothing && !outcome.callback) return;
  actions_.push_back(outcome);
  // One idle source serves the whole queue: with three outcomes waiting, PerformNext returns
  // CONTINUE twice and then REMOVE.
  if (actionSource_ == 0) actionSource_ = g_idle_add(&WebKitLeash::PerformNext, this);
}

gboolean WebKitLeash::PerformNext(gpointer self) {
  auto* leash = static_cast<WebKitLeash*>(self);
  const NavigationOutcome outcome = std::move(leash->actions_.front());
  leash->actions_.pop_front();
  const bool more = !leash->actions_.empty();
  // Cleared before the outcome runs, because that may lead back to ActLater. With the old id still
  // set, ActLater would add no source, this one would end, and the new outcome would stay in the
  // queue.
  if (!more) leash->actionSource_ = 0;
  PerformOutcome(outcome, leash->links_);
  // Uses the local value only; once the outcome has run, nothing of the leash is read.
  return more ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

}  // namespace lira
