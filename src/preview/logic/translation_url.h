// The translation address: the configured pattern with the encoded text in its place.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lira {

// Fills pattern the way the mail client's format strings work with one string argument: "%s"
// stands for text, "%%" for a single "%". Any other "%", or a second "%s" (there is only one
// argument), makes the pattern invalid: nothing is returned.
std::optional<std::u16string> FormatTranslationUrl(std::u16string_view pattern,
                                                   std::u16string_view text);

}  // namespace lira
