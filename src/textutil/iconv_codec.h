// Code-page conversions through iconv, with the replacement rules of Windows' converters.
#pragma once

#include <string>
#include <string_view>

namespace lira {

// The iconv name of a Windows code page ("CP1252", "UTF-8" for 65001, ...).
std::string CharsetOfCodePage(int codePage);
bool IconvSupports(const std::string& charset);
// A character the charset cannot hold becomes '?' (encoded in that charset).
std::string EncodeWithIconv(std::u16string_view s, const std::string& charset);
// A byte sequence the charset does not define becomes U+FFFD.
std::u16string DecodeWithIconv(std::string_view bytes, const std::string& charset);

}  // namespace lira
