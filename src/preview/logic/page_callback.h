// Addresses on the content host: callbacks from the shown page to the mail client.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lira {

inline constexpr std::size_t kCallbackParamsMaxLength = 65535;

struct PageCallback {
  std::u16string action;
  std::u16string params;
  bool operator==(const PageCallback&) const = default;
};

// The callback of an address whose host is the content host: "<scheme>://<content host>/"
// followed by the action and, after the first "?", the parameters (at most
// kCallbackParamsMaxLength code units). Nothing is decoded. Nothing when the host is another one,
// even if the address mentions the content host elsewhere (in its path or query), or when the
// authority holds more than the host (user, port): the client never builds such addresses.
std::optional<PageCallback> ParsePageCallback(std::u16string_view address);

}  // namespace lira
