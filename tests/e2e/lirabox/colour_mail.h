// Mails of one solid colour, so that the screen tells which mail the preview shows.
#pragma once

#include <cstdint>
#include <string>

namespace lira::test {

// The words every mail holds, for highlighting; the filler of large mails holds neither.
inline constexpr const char16_t* kMailWords[] = {u"amber", u"cobalt"};

enum class MailSize {
  Tiny,   // a few hundred bytes
  Large,  // about 20 KB
};

// A colour for request `serial`: the next few hundred serials all get different colours, each
// far from the others, from white (an empty preview) and from the parent's background.
std::uint32_t MailColour(std::uint32_t serial);
std::string ColourName(std::uint32_t colour);  // "#rrggbb"

// A page whose background and text are all `colour`.
std::u16string ColourMail(std::uint32_t colour, MailSize size);

}  // namespace lira::test
