// The loads the preview starts itself: shown HTML, LoadBlank, NavigateTo, and the history steps
// and reloads the client asks for. They are the shown content and always pass, but the engine's
// navigation request does not tell who started it, so each is noted here, with the address the
// engine gave it, until its request arrives.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "preview/navigation_policy.h"

namespace lira {

class OwnLoads {
 public:
  void Expect(std::u16string address);
  // Whether the navigation is one of ours; it is then taken off. Ours are never a user's link
  // click or form submission, nor a redirect (the server picks that address, not the preview).
  bool Take(NavigationKind kind, bool redirect, std::u16string_view address);

 private:
  // Loads the engine dropped for a newer one never come back; the oldest notes go first.
  static constexpr std::size_t kMaxPending = 8;
  std::deque<std::u16string> pending_;
};

}  // namespace lira
