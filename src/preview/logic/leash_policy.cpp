/*
 * Puts the engine's description of a navigation into the terms of the general navigation policy
 * and returns that policy's verdict. New-tab gestures are sorted out on the way, and the load's
 * kind, redirect flag and user act together settle whether it counts as the main frame's.
 */
#include "preview/logic/leash_policy.h"

namespace lira {

bool IsNewTabGesture(const EngineNavigation& navigation) {
  return navigation.kind == NavigationKind::LinkClicked &&
         (navigation.mouseButton == kMiddleMouseButton || navigation.tabModifiers);
}

bool IsUsersActivation(const EngineNavigation& navigation) {
  return navigation.userAct && CountsAsMainFrame(navigation.kind, navigation.redirect);
}

NavigationOutcome DecideNavigation(const EngineNavigation& navigation,
                                   const NavigationContext& context) {
  // Tested before the policy is asked, so such a click is cancelled whatever its address or the
  // context.
  if (IsNewTabGesture(navigation)) {
    NavigationOutcome refused;
    refused.cancel = true;
    return refused;
  }
  return DecideBeforeBrowse({.address = navigation.address,
                             .mainFrame = IsUsersActivation(navigation),
                             .ownLoad = navigation.ownLoad},
                            context);
}

NavigationOutcome DecideNewWindow(const EngineNavigation& navigation) {
  // A middle click is the user's act too, yet passes false here.
  return DecidePopup(navigation.address,
                     !IsNewTabGesture(navigation) && IsUsersActivation(navigation));
}

bool RefuseFrameDocument(std::u16string_view address, const NavigationContext& context) {
  return DecideBeforeBrowse(
             {.address = std::u16string(address), .mainFrame = false, .ownLoad = false}, context)
      .cancel;
}

}  // namespace lira
