// UTF-16 <-> UTF-8 by hand: fast, and the replacement rules are ours rather than a library's.
#include <cstdint>
#include <cstring>
#include <optional>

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

// Gathers units in a block that stays in the first-level cache and appends the block to the
// string at once: no per-unit capacity check, no zero-filled resize.
template <typename String>
class BlockAppender {
 public:
  using Unit = typename String::value_type;
  static constexpr std::size_t kMaxRun = 8;  // the most units one call of Room asks for

  explicit BlockAppender(String& out) : out_(out) {}
  ~BlockAppender() { Flush(); }
  BlockAppender(const BlockAppender&) = delete;
  BlockAppender& operator=(const BlockAppender&) = delete;

  // Space for up to kMaxRun units; Advance says how many were written.
  Unit* Room() {
    if (used_ + kMaxRun > kBlock) Flush();
    return block_ + used_;
  }
  void Advance(std::size_t n) { used_ += n; }
  void Flush() {
    out_.append(block_, used_);
    used_ = 0;
  }
  void Discard() { used_ = 0; }

 private:
  static constexpr std::size_t kBlock = 4096;
  Unit block_[kBlock];
  std::size_t used_ = 0;
  String& out_;
};

std::size_t WriteUtf8(char* d, char32_t cp) {
  const auto byte = [](char32_t v) { return static_cast<char>(v); };
  if (cp < 0x80) {
    d[0] = byte(cp);
    return 1;
  }
  if (cp < 0x800) {
    d[0] = byte(0xC0 | (cp >> 6));
    d[1] = byte(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    d[0] = byte(0xE0 | (cp >> 12));
    d[1] = byte(0x80 | ((cp >> 6) & 0x3F));
    d[2] = byte(0x80 | (cp & 0x3F));
    return 3;
  }
  d[0] = byte(0xF0 | (cp >> 18));
  d[1] = byte(0x80 | ((cp >> 12) & 0x3F));
  d[2] = byte(0x80 | ((cp >> 6) & 0x3F));
  d[3] = byte(0x80 | (cp & 0x3F));
  return 4;
}

bool IsAsciiWord(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080u) == 0;
}

// Decodes s after what out holds; a malformed byte becomes U+FFFD, or fails the whole decoding
// when strict. Runs of ASCII, most of any mail, are widened eight bytes at a time.
bool DecodeAppending(std::string_view s, std::u16string& out, bool strict) {
  const std::size_t kept = out.size();
  BlockAppender<std::u16string> put(out);
  for (std::size_t i = 0; i < s.size();) {
    for (; i + 8 <= s.size() && IsAsciiWord(s.data() + i); i += 8) {
      char16_t* d = put.Room();
      for (std::size_t k = 0; k < 8; ++k) d[k] = static_cast<unsigned char>(s[i + k]);
      put.Advance(8);
    }
    if (i == s.size()) break;
    const std::optional<Decoded> one = DecodeOne(s, i);
    if (!one && strict) {
      put.Discard();
      out.resize(kept);
      return false;
    }
    const char32_t cp = one ? one->cp : kReplacement;
    char16_t* d = put.Room();
    if (cp < 0x10000) {
      d[0] = static_cast<char16_t>(cp);
      put.Advance(1);
    } else {
      d[0] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      d[1] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      put.Advance(2);
    }
    i += one ? one->length : 1;
  }
  return true;
}

}  // namespace

bool IsAsciiQuad(const char16_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & 0xFF80FF80FF80FF80u) == 0;
}

void AppendUtf8(std::u16string_view s, std::string& out) {
  BlockAppender<std::string> put(out);
  for (std::size_t i = 0; i < s.size();) {
    // Runs of ASCII, four units at a time.
    for (; i + 4 <= s.size() && IsAsciiQuad(s.data() + i); i += 4) {
      char* d = put.Room();
      for (std::size_t k = 0; k < 4; ++k) d[k] = static_cast<char>(s[i + k]);
      put.Advance(4);
    }
    if (i == s.size()) break;
    const char16_t c = s[i];
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    const bool low = c >= 0xDC00 && c <= 0xDFFF;
    char* d = put.Room();
    if (high && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      put.Advance(WriteUtf8(d, 0x10000 + ((char32_t{c} - 0xD800) << 10) + (s[i + 1] - 0xDC00)));
      i += 2;
    } else {
      put.Advance(WriteUtf8(d, high || low ? kReplacement : char32_t{c}));
      ++i;
    }
  }
}

std::string ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  AppendUtf8(s, out);
  return out;
}

std::u16string FromUtf8(std::string_view s) {
  std::u16string out;
  DecodeAppending(s, out, false);
  return out;
}

void AppendFromUtf8(std::string_view s, std::u16string& out) { DecodeAppending(s, out, false); }

bool TryFromUtf8(std::string_view s, std::u16string& out) {
  out.clear();
  return DecodeAppending(s, out, true);
}

std::optional<char32_t> NextUtf8Char(std::string_view s, std::size_t& i) {
  const std::optional<Decoded> one = DecodeOne(s, i);
  if (!one) return std::nullopt;
  i += one->length;
  return one->cp;
}

}  // namespace lira
