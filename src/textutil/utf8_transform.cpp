// UTF-16 <-> UTF-8 by hand: fast, and the replacement rules are ours rather than a library's.
#include <optional>
#include <string>
#include <type_traits>

#include "textutil/encoding.h"

namespace lira {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
  char32_t cp;
  std::size_t length;
};

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// One well-formed UTF-8 sequence at s[i], or nothing (overlong forms and surrogates refused).
std::optional<Decoded> DecodeOne(std::string_view s, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char b = at(0);
  if (b < 0x80) return Decoded{b, 1};
  std::size_t length = 0;
  char32_t cp = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    cp = b & 0x0F;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    cp = b & 0x07;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return std::nullopt;
  }
  if (s.size() - i < length) return std::nullopt;
  if (at(1) < low || at(1) > high) return std::nullopt;
  for (std::size_t k = 1; k < length; ++k) {
    if (!IsContinuation(at(k))) return std::nullopt;
    cp = (cp << 6) | (at(k) & 0x3F);
  }
  return Decoded{cp, length};
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
    return;
  }
  cp -= 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

void AppendUtf8(std::string& out, char32_t cp) {
  const auto put = [&](unsigned v) { out.push_back(static_cast<char>(v)); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    put(0xC0 | (cp >> 6));
    put(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    put(0xE0 | (cp >> 12));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  } else {
    put(0xF0 | (cp >> 18));
    put(0x80 | ((cp >> 12) & 0x3F));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
}

// Appends the run of ASCII units that starts at from[i], one unit each, and returns where the
// run ends. Markup is mostly ASCII; this loop is one the compiler vectorises, unlike the
// character-by-character path.
template <typename To, typename From>
std::size_t AppendAsciiRun(std::basic_string<To>& out, std::basic_string_view<From> from,
                           std::size_t i) {
  std::size_t end = i;
  while (end < from.size() && static_cast<std::make_unsigned_t<From>>(from[end]) < 0x80) ++end;
  const std::size_t start = out.size();
  out.resize(start + (end - i));
  for (std::size_t k = i; k < end; ++k) out[start + (k - i)] = static_cast<To>(from[k]);
  return end;
}

// Decodes s; a malformed byte becomes U+FFFD, or fails the whole decoding when strict.
bool Decode(std::string_view s, std::u16string& out, bool strict) {
  out.clear();
  out.reserve(s.size());
  for (std::size_t i = AppendAsciiRun(out, s, 0); i < s.size(); i = AppendAsciiRun(out, s, i)) {
    const std::optional<Decoded> d = DecodeOne(s, i);
    if (!d && strict) {
      out.clear();
      return false;
    }
    AppendUtf16(out, d ? d->cp : kReplacement);
    i += d ? d->length : 1;
  }
  return true;
}

}  // namespace

std::string ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = AppendAsciiRun(out, s, 0); i < s.size(); i = AppendAsciiRun(out, s, i)) {
    const char16_t c = s[i];
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    const bool low = c >= 0xDC00 && c <= 0xDFFF;
    if (high && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((char32_t{c} - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      i += 2;
    } else {
      AppendUtf8(out, high || low ? kReplacement : char32_t{c});
      ++i;
    }
  }
  return out;
}

std::u16string FromUtf8(std::string_view s) {
  std::u16string out;
  Decode(s, out, false);
  return out;
}

bool TryFromUtf8(std::string_view s, std::u16string& out) { return Decode(s, out, true); }

}  // namespace lira
