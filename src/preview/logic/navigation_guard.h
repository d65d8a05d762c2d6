// What the leash on the browser asks of the shown content before each decision.
#pragma once

#include <string_view>

#include "preview/logic/navigation_kind.h"
#include "preview/logic/navigation_policy.h"

namespace lira {

class INavigationGuard {
 public:
  virtual ~INavigationGuard() = default;
  // The view mode and the shown content, as they are now.
  virtual NavigationContext NavigationState() const = 0;
  // Whether the engine's navigation is a load the preview started itself (the shown content).
  virtual bool TakeOwnNavigation(NavigationKind kind, bool redirect,
                                 std::u16string_view address) = 0;
};

}  // namespace lira
