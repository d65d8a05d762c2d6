/*
 * Cuts a file name or an extension out of a string by searching backwards for the last separator.
 */
#include "preview/logic/address_parts.h"

namespace lira {

std::u16string AddressFileName(std::u16string_view address) {
  const auto slash = address.find_last_of(u"/\\");
  return std::u16string(slash == std::u16string_view::npos ? address : address.substr(slash + 1));
}

std::u16string FileExtension(std::u16string_view name) {
  // "dir.x\name" stops at the backslash, so ".x\name" is not taken for an extension.
  const auto stop = name.find_last_of(u".\\:");
  if (stop == std::u16string_view::npos || name[stop] != u'.') return {};
  return std::u16string(name.substr(stop));
}

}  // namespace lira
