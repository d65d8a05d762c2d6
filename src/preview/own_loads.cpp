/*
 * Keeps a short queue of expected addresses and matches navigation requests against it.
 */
#include "preview/own_loads.h"

#include <algorithm>

namespace lira {

void OwnLoads::Expect(std::u16string address) {
  if (pending_.size() == kMaxPending) pending_.pop_front();
  pending_.push_back(std::move(address));
}

bool OwnLoads::Take(NavigationKind kind, bool redirect, std::u16string_view address) {
  // Refused before the search, so a link click to a pending address leaves its note in place.
  if (redirect || kind == NavigationKind::LinkClicked || kind == NavigationKind::FormSubmitted) {
    return false;
  }
  const auto found = std::find(pending_.begin(), pending_.end(), address);
  if (found == pending_.end()) return false;
  pending_.erase(found);
  return true;
}

}  // namespace lira
