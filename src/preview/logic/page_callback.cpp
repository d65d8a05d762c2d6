/*
 * Recognises a callback by cutting the address from the left: scheme, "//", host up to the next
 * slash, then action and parameters. ContentHostPath hands on a view into the caller's text, and
 * ParsePageCallback copies the pieces into the result, which therefore outlives the address.
 */
#include "preview/logic/page_callback.h"

#include <algorithm>

#include "parentlink/wire/content_host.h"
#include "textutil/str_helpers.h"

namespace lira {
namespace {

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool IsSchemeCharacter(char16_t c) {
  return IsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

// What follows "<scheme>://<content host>/", or nothing when the address is not on that host.
std::optional<std::u16string_view> ContentHostPath(std::u16string_view address) {
  const auto colon = address.find(u':');
  if (colon == std::u16string_view::npos || colon == 0 || !IsAsciiLetter(address[0]) ||
      !std::all_of(address.begin(), address.begin() + colon, IsSchemeCharacter)) {
    return std::nullopt;
  }
  std::u16string_view rest = address.substr(colon + 1);
  if (!rest.starts_with(u"//")) return std::nullopt;
  rest.remove_prefix(2);
  const auto slash = rest.find(u'/');
  // The slash after the host is required: without it even the content host gives no callback.
  if (slash == std::u16string_view::npos || !SameTextAscii(rest.substr(0, slash), kContentHost)) {
    return std::nullopt;
  }
  return rest.substr(slash + 1);
}

}  // namespace

std::optional<PageCallback> ParsePageCallback(std::u16string_view address) {
  const std::optional<std::u16string_view> rest = ContentHostPath(address);
  if (!rest) return std::nullopt;
  const auto question = rest->find(u'?');
  // Without a "?" the whole rest is the action, possibly empty.
  if (question == std::u16string_view::npos) return PageCallback{std::u16string(*rest), {}};
  // Only the first "?" splits: "go?a=1?b" gives the action "go" and the parameters "a=1?b". A "?"
  // at the very end is a valid start for substr and gives empty parameters.
  return PageCallback{std::u16string(rest->substr(0, question)),
                      std::u16string(rest->substr(question + 1, kCallbackParamsMaxLength))};
}

}  // namespace lira
