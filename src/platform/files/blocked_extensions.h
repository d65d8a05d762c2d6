// File extensions of programs and scripts that the desktop helpers and the link handling never
// hand to the system to open.
#pragma once

#include <array>
#include <string_view>

namespace lira {

inline constexpr std::array<std::u16string_view, 11> kBlockedExtensions = {
    u".bat", u".cmd", u".exe", u".scr", u".chm", u".hlp",
    u".vbs", u".js",  u".pif", u".reg", u".lnk"};

// Whether `ext` (with its leading ".") is one of kBlockedExtensions, regardless of case.
bool IsBlockedExtension(std::u16string_view ext);

}  // namespace lira
