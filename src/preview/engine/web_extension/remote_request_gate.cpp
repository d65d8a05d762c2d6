/*
 * Judges each request by the rule last given to Set, which also rearms the notice, so that the
 * first cancelled request after it is marked and later ones are cancelled unmarked.
 */
#include "preview/engine/web_extension/remote_request_gate.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace lira {
namespace {

constexpr std::array<std::string_view, 4> kLocalSchemes = {"data", "file", "about", "blob"};

bool SameLetters(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

bool IsRemoteAddress(std::string_view uri) {
  const std::size_t colon = uri.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view scheme = uri.substr(0, colon);
  // Letter case is ignored, so "DATA:x" is local; a scheme not in the list counts as remote.
  return std::ranges::none_of(
      kLocalSchemes, [scheme](std::string_view local) { return SameLetters(scheme, local); });
}

void RemoteRequestGate::Set(bool block, std::int32_t load) {
  block_ = block;
  load_ = load;
  told_ = false;
}

RemoteRequestGate::Verdict RemoteRequestGate::Decide(std::string_view uri,
                                                     std::string_view documentUri) {
  if (!block_ || uri == documentUri || !IsRemoteAddress(uri)) return {};
  // exchange returns the old told_ while setting it: false at the first cancel, so firstBlocked is
  // true just then.
  return {.cancel = true, .firstBlocked = !std::exchange(told_, true)};
}

}  // namespace lira
