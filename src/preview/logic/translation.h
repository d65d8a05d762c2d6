// The text that "Translaction..." puts into the configured translation page's address.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lira {

// The longest text sent to the translation page, in UTF-16 code units.
inline constexpr std::size_t kTranslationMaxLength = 1024;

// The text as it goes into the address: its start, line breaks as blanks, encoded.
std::u16string TranslationQueryText(std::u16string_view text);

}  // namespace lira
