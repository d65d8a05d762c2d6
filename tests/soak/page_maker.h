// Mail-like HTML pages of a chosen size for the soak.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lira {

// The words that the pages hold, for highlighting.
inline constexpr const char16_t* kPageWords[] = {u"quarterly", u"invoice", u"meeting", u"absent"};

// A page of exactly `units` code units (at least a minimal page), different for each `serial`.
std::u16string MakePage(std::size_t units, std::uint32_t serial);

}  // namespace lira
