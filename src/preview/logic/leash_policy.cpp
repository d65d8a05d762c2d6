#include "preview/logic/leash_policy.h"

namespace lira {

bool IsNewTabGesture(const EngineNavigation& navigation) {
  return navigation.kind == NavigationKind::LinkClicked &&
         (navigation.mouseButton == kMiddleMouseButton || navigation.tabModifiers);
}

NavigationOutcome DecideNavigation(const EngineNavigation& navigation,
                                   const NavigationContext& context) {
  if (IsNewTabGesture(navigation)) {
    NavigationOutcome refused;
    refused.cancel = true;
    return refused;
  }
  return DecideBeforeBrowse({.address = navigation.address,
                             .mainFrame = CountsAsMainFrame(navigation.kind, navigation.redirect),
                             .ownLoad = navigation.ownLoad},
                            context);
}

NavigationOutcome DecideNewWindow(const EngineNavigation& navigation) {
  const bool userLink =
      !IsNewTabGesture(navigation) && CountsAsMainFrame(navigation.kind, navigation.redirect);
  return DecidePopup(navigation.address, userLink);
}

bool RefuseFrameDocument(std::u16string_view address, const NavigationContext& context) {
  return DecideBeforeBrowse(
             {.address = std::u16string(address), .mainFrame = false, .ownLoad = false}, context)
      .cancel;
}

}  // namespace lira
