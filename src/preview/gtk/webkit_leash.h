// The leash on a WebKitWebView: it answers the engine's navigation, new-window, document,
// download and dialog requests with the shown content's guard, and in preview mode keeps
// every script resource from being requested and the mail from moving the focus or choosing
// keys (autofocus, accesskey). A link or form acts outside only on the user's own act, told by
// the view's real input events. Each request is decided at once; whatever must
// happen outside the preview (browser, reports, file manager) runs afterwards from the main
// loop, since acting inside the engine's request can deadlock its web process.
#pragma once

#include <webkit2/webkit2.h>

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "preview/gtk/script_resource_filter.h"
#include "preview/logic/navigation_actions.h"
#include "preview/logic/navigation_guard.h"
#include "preview/logic/user_act.h"

namespace lira {

class WebKitLeash {
 public:
  // `filterSettled` runs once the script filter is ready (or could not be made).
  // `links` carries out what the decisions ask for outside the preview.
  WebKitLeash(WebKitWebView* view, INavigationGuard& guard, INavigationActions& links,
              std::function<void()> filterSettled);
  ~WebKitLeash();
  WebKitLeash(const WebKitLeash&) = delete;
  WebKitLeash& operator=(const WebKitLeash&) = delete;

  bool FilterSettled() const { return filter_.Settled(); }
  // Downloads `uri` for the preview itself (the page's own downloads are refused). The engine
  // reports the download later, with the address in its own spelling.
  void DownloadOwn(const std::string& uri);

 private:
  static gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer self);
  static GtkWidget* OnCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static gboolean OnScriptDialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer self);
  static void OnDownloadStarted(WebKitWebContext* context, WebKitDownload* download, gpointer self);
  static gboolean PerformNext(gpointer self);
  static gboolean OnButtonPress(GtkWidget* view, GdkEventButton* event, gpointer self);
  static gboolean OnKeyPress(GtkWidget* view, GdkEventKey* event, gpointer self);
  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);

  void DecideNavigationAction(WebKitPolicyDecision* decision);
  void DecideNewWindowAction(WebKitPolicyDecision* decision);
  bool DecideResponse(WebKitPolicyDecision* decision);
  EngineNavigation Describe(WebKitNavigationAction* action) const;
  // The script filter (once ready) and the focus guard follow the view mode.
  void SyncModeGuards();
  // Runs the outcome's actions from the main loop, after the engine has its answer.
  void ActLater(const NavigationOutcome& outcome);

  WebKitWebView* view_;
  WebKitWebContext* context_;
  INavigationGuard& guard_;
  INavigationActions& links_;
  std::set<WebKitDownload*> ownDownloads_;  // each holds a reference until it is reported
  // Before the filter: a filter that cannot be made settles while it is constructed.
  WebKitUserScript* focusGuard_;
  bool focusGuardAdded_ = false;
  ScriptResourceFilter filter_;
  bool filterAdded_ = false;
  UserActs userActs_;
  std::deque<NavigationOutcome> actions_;
  guint actionSource_ = 0;
};

}  // namespace lira
