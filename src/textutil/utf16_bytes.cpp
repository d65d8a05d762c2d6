/*
 * Converts between UTF-16 code units and byte pairs without checking surrogates, so unpaired ones
 * pass through unchanged in both directions.
 */
#include "textutil/utf16_bytes.h"

namespace lira {

std::string Utf16ToBytes(std::u16string_view s, bool bigEndian) {
  std::string out;
  out.reserve(s.size() * 2);
  for (const char16_t c : s) {
    const char low = static_cast<char>(c & 0xFF);
    const char high = static_cast<char>(c >> 8);
    // U+20AC is written as 20 AC in big-endian order and as AC 20 otherwise.
    out.push_back(bigEndian ? high : low);
    out.push_back(bigEndian ? low : high);
  }
  return out;
}

std::u16string Utf16FromBytes(std::string_view bytes, bool bigEndian) {
  std::u16string out;
  out.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Going through unsigned char keeps bytes from 0x80 up from sign-extending over the other
    // half.
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    out.push_back(static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first));
  }
  return out;
}

}  // namespace lira
