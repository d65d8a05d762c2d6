// Addresses on the content host: callbacks from the shown page to the mail client.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lira {

inline constexpr std::size_t kCallbackParamsMaxLength = 65535;

struct PageCallback {
  std::u16string action;
  std::u16string params;
  bool operator==(const PageCallback&) const = default;
};

// Whether the address contains the content-host marker.
bool IsContentHostAddress(std::u16string_view address);

// What follows the first content-host marker, split at the first "?" into the action and the
// parameters (at most kCallbackParamsMaxLength code units). Nothing is decoded.
PageCallback ParsePageCallback(std::u16string_view address);

}  // namespace lira
