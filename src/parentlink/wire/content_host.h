// The content host, shared by the mail client and the preview: a host name that can never
// resolve (".invalid" is reserved for that). The preview never loads an address on it; it
// reports it to the client as a page callback, so the client's content can call back to the
// client through ordinary links.
#pragma once

#include <string>
#include <string_view>

namespace lira {

inline constexpr std::u16string_view kContentHost = u"lira-content.invalid";
// An address is on the content host when it contains this text.
inline constexpr std::u16string_view kContentHostMarker = u"//lira-content.invalid/";
// Not a web scheme, so that a preview link never goes to the web browser instead.
inline constexpr std::u16string_view kCallbackScheme = u"lira-callback";

// kCallbackScheme + ":" + kContentHostMarker + action, then "?" + params when params is not
// empty. Both are percent-encoded as UTF-8 except letters, digits, "-", "_" and "~" (and "="
// and "&" in params), so the engine hands the address back unchanged and no "." in them can
// make it look like a program file. The callback carries the encoded texts; the client decodes
// them.
std::u16string ContentCallbackAddress(std::u16string_view action, std::u16string_view params);

}  // namespace lira
