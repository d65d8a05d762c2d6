// The leash's decisions on what the engine asks, in the engine's own terms but free of it:
// navigations in place, new windows, and documents of frames.
#pragma once

#include <string>
#include <string_view>

#include "preview/logic/navigation_policy.h"

namespace lira {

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
