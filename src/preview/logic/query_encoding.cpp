/*
 * Encodes one code unit at a time, so a surrogate pair passes through as its two unchanged halves.
 */
#include "preview/logic/query_encoding.h"

namespace lira {

namespace {

bool IsKeptAsIs(char16_t c) {
  if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) {
    return true;
  }
  return std::u16string_view(u"!$'()*-.@_").find(c) != std::u16string_view::npos;
}

}  // namespace

std::u16string EncodeForQuery(std::u16string_view text) {
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  std::u16string out;
  out.reserve(text.size());
  for (const char16_t c : text) {
    // Units above 128 are kept, so the index c >> 4 below is at most 8 and stays within the table.
    // A blank (0x20) becomes "%20", and 128 itself "%80".
    if (IsKeptAsIs(c) || c > 128) {
      out += c;
    } else {
      out += u'%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace lira
