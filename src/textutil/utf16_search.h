// Bulk searches over UTF-16 text, for scanners that skip long runs of uninteresting units.
#pragma once

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lira {

// Index of the first unit at or after from that is a or b; s.size() when there is none.
// Inline: scanners call it once per token, and tokens are short.
inline std::size_t FindEitherUnit(std::u16string_view s, std::size_t from, char16_t a, char16_t b) {
  std::size_t i = from;
#if defined(__SSE2__)
  // Eight units at a time; the loop below takes the tail.
  const __m128i wantA = _mm_set1_epi16(static_cast<short>(a));
  const __m128i wantB = _mm_set1_epi16(static_cast<short>(b));
  for (; i + 8 <= s.size(); i += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    const __m128i hits = _mm_or_si128(_mm_cmpeq_epi16(units, wantA), _mm_cmpeq_epi16(units, wantB));
    const int mask = _mm_movemask_epi8(hits);
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask)) / 2;
  }
#endif
  for (; i < s.size(); ++i) {
    if (s[i] == a || s[i] == b) return i;
  }
  return s.size();
}

}  // namespace lira
