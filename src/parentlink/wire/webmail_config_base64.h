// The Base64 form of a display action's HTML.
#pragma once

#include <string>
#include <string_view>

namespace lira {

// The HTML's ANSI bytes in Base64, a CR LF after every 76 characters. HTML that the ANSI code
// page cannot hold goes as UTF-8 with its byte-order mark instead, so that nothing is lost; the
// reader then gets U+FEFF in front of the HTML.
std::u16string EncodeDirectHtml(std::u16string_view html);
// Base64 back to text, decoded by the bytes' byte-order mark, else as ANSI.
std::u16string DecodeDirectHtml(std::u16string_view coded);

}  // namespace lira
