#include "preview/logic/translation.h"

#include "preview/logic/query_encoding.h"

namespace lira {

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// The first kTranslationMaxLength code units, without half of a surrogate pair at the cut.
std::u16string_view Head(std::u16string_view text) {
  if (text.size() <= kTranslationMaxLength) return text;
  std::size_t length = kTranslationMaxLength;
  if (IsHighSurrogate(text[length - 1])) --length;
  return text.substr(0, length);
}

}  // namespace

std::u16string TranslationQueryText(std::u16string_view text) {
  std::u16string head(Head(text));
  for (char16_t& c : head) {
    if (c == u'\r' || c == u'\n') c = u' ';
  }
  return EncodeForQuery(head);
}

}  // namespace lira
