/*
 * Builds a callback address from an action and optional parameters, encoding the UTF-8 bytes of
 * each so that neither can introduce a "?", "/" or "#" of its own.
 */
#include "parentlink/wire/content_host.h"

#include "textutil/encoding.h"

namespace lira {
namespace {

std::u16string PercentEncode(std::u16string_view text, std::string_view alsoKept) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::u16string out;
  for (const unsigned char byte : ToUtf8(text)) {
    const bool kept = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                      (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '~' ||
                      alsoKept.find(static_cast<char>(byte)) != std::string_view::npos;
    if (kept) {
      out += static_cast<char16_t>(byte);
    } else {
      out += u'%';
      // High four bits first: "." is 0x2E and becomes "%2E".
      out += static_cast<char16_t>(kHex[byte >> 4]);
      out += static_cast<char16_t>(kHex[byte & 0xF]);
    }
  }
  return out;
}

}  // namespace

std::u16string ContentCallbackAddress(std::u16string_view action, std::u16string_view params) {
  std::u16string address(kCallbackScheme);
  address += u':';
  address += kContentHostMarker;
  address += PercentEncode(action, {});
  // A "%" already in params is encoded again, as "%25", so one decoding gives back the caller's
  // text.
  if (!params.empty()) address += u'?' + PercentEncode(params, "=&");
  return address;
}

}  // namespace lira
