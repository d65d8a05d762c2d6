// Code-page conversions through iconv, with the replacement rules of Windows' converters.
#pragma once

#include <string>
#include <string_view>

namespace lira {

// The iconv name of a Windows code page ("CP1252", "UTF-8" for 65001, ...).
std::string CharsetOfCodePage(int codePage);
bool IconvSupports(const std::string& charset);
// A character the charset cannot hold becomes '?' (encoded in that charset).
// With c1AsBytes (single-byte Windows code pages), bytes 80-9F that the code page leaves
// undefined stand for U+0080-U+009F both ways, as on Windows, so such bytes survive a round trip.
std::string EncodeWithIconv(std::u16string_view s, const std::string& charset,
                            bool c1AsBytes = false);
// A byte sequence the charset does not define becomes U+FFFD.
std::u16string DecodeWithIconv(std::string_view bytes, const std::string& charset,
                               bool c1AsBytes = false);

}  // namespace lira
