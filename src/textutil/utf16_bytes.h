// UTF-16 code units as bytes in either order.
#pragma once

#include <string>
#include <string_view>

namespace lira {

std::string Utf16ToBytes(std::u16string_view s, bool bigEndian);
// An odd last byte cannot form a code unit and is dropped.
std::u16string Utf16FromBytes(std::string_view bytes, bool bigEndian);

}  // namespace lira
