// Decides, before each navigation and popup, whether the engine may go on, and what is to be
// done outside the preview afterwards. Deciding and acting are apart: the window answers the
// engine first and only then performs the outcome, since acting inside the engine's decision
// can deadlock its web process.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "parentlink/wire/webmail_config.h"
#include "platform/files/local_file.h"
#include "preview/logic/local_path.h"
#include "preview/logic/navigation_actions.h"
#include "preview/logic/navigation_kind.h"
#include "preview/logic/page_callback.h"

namespace lira {

inline constexpr std::size_t kMailToMaxLength = 260;

// The engine does not say which frame navigates. A link click or form submission that is not a
// redirect is a user action and counts as the main frame; everything else (meta refresh,
// redirects, script and frame loads) counts as a sub-frame, so it never opens anything outside.
bool CountsAsMainFrame(NavigationKind kind, bool redirect);

struct NavigationRequest {
  std::u16string address;
  bool mainFrame = false;  // CountsAsMainFrame
  bool ownLoad = false;    // started by the preview itself: always the shown content
};

struct NavigationContext {
  PreviewMode viewMode = PreviewMode::vmNone;
  std::u16string lastContentUrl;  // shownContent_.Url
  FileExistsFn fileExists = FileExists;
};

enum class LinkEffect { Nothing, OpenInBrowser, MailTo, ShowInFileManager, OpenFile };

struct NavigationOutcome {
  bool cancel = false;
  LinkEffect effect = LinkEffect::Nothing;
  std::u16string target;  // the address, the MailTo text or the path of the effect
  // Reported after the effect; after OpenInBrowser only when no browser was started.
  std::optional<PageCallback> callback;
  bool operator==(const NavigationOutcome&) const = default;
};

NavigationOutcome DecideBeforeBrowse(const NavigationRequest& request,
                                     const NavigationContext& context);

// New windows (popups, links to open in a new tab) are always refused; a user's link from the
// main frame (CountsAsMainFrame of the new-window action) to a web address opens in the browser.
NavigationOutcome DecidePopup(std::u16string_view target, bool mainFrame);

void PerformOutcome(const NavigationOutcome& outcome, INavigationActions& actions);

// --- The engine's requests, in its own terms but free of it ---------------------------------

inline constexpr unsigned kMiddleMouseButton = 2;

// One navigation as the engine describes it.
struct EngineNavigation {
  std::u16string address;
  NavigationKind kind = NavigationKind::Other;
  bool redirect = false;
  unsigned mouseButton = 0;   // 0 when no mouse button started it
  bool tabModifiers = false;  // Ctrl or Shift held
  bool ownLoad = false;       // INavigationGuard::TakeOwnNavigation
  bool userAct = false;       // UserActs::LatestIsUsersAct when the engine asked
};

// A link click or form submission of the page that the user made (a pointer click, or a key
// on an element the user focused): only such a one counts as the main frame's.
bool IsUsersActivation(const EngineNavigation& navigation);

// A link opened with the middle button or with Ctrl or Shift held: the user asks for a new tab
// or window, which the preview never opens.
bool IsNewTabGesture(const EngineNavigation& navigation);

// A frame navigating in place.
NavigationOutcome DecideNavigation(const EngineNavigation& navigation,
                                   const NavigationContext& context);

// A navigation into a new window, from a link's target or the page's own request: always refused;
// only a user's plain link click opens its address in the browser.
NavigationOutcome DecideNewWindow(const EngineNavigation& navigation);

// The document of a frame, other than the main frame's, arrived: whether to refuse it. Only
// loads the navigation decisions would have cancelled are refused; nothing else happens.
bool RefuseFrameDocument(std::u16string_view address, const NavigationContext& context);

}  // namespace lira
