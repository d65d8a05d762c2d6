/*
 * Expands the pattern in one left-to-right pass, consuming each "%" together with the character
 * after it.
 */
#include "preview/logic/translation_url.h"

namespace lira {

std::optional<std::u16string> FormatTranslationUrl(std::u16string_view pattern,
                                                   std::u16string_view text) {
  std::u16string out;
  bool textUsed = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != u'%') {
      out += pattern[i];
      continue;
    }
    // A "%" at the pattern's end pairs with null here and falls through to nullopt.
    const char16_t next = i + 1 < pattern.size() ? pattern[i + 1] : u'\0';
    if (next == u'%') {
      out += u'%';
    } else if (next == u's' && !textUsed) {
      out += text;
      textUsed = true;
    } else {
      return std::nullopt;
    }
    ++i;
  }
  return out;
}

}  // namespace lira
