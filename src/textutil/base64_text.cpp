// Base64 payloads that carry text in a named encoding (or one given by its byte-order mark).
#include <array>
#include <utility>

#include "textutil/text_files.h"

namespace lira {
namespace {

constexpr std::array<std::pair<std::u16string_view, TextEncoding>, 5> kEncodingNames{{
    {u"UTF-8", TextEncoding::UTF8},
    {u"UTF-7", TextEncoding::UTF7},
    {u"UNICODE", TextEncoding::UTF16LE},
    {u"ASCII", TextEncoding::ASCII},
    {u"BIGENDIANUNICODE", TextEncoding::UTF16BE},
}};

constexpr int kNotInAlphabet = -1;

int SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return kNotInAlphabet;
}

// Lenient: characters outside the alphabet are skipped; "=" closes the current group, so
// padded pieces joined together still decode; bits that do not fill a byte are dropped.
std::string DecodeBase64(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  unsigned bits = 0;
  int bitCount = 0;
  for (const char c : text) {
    if (c == '=') {
      bits = 0;
      bitCount = 0;
      continue;
    }
    const int sextet = SextetOf(c);
    if (sextet == kNotInAlphabet) continue;
    bits = (bits << 6) | static_cast<unsigned>(sextet);
    bitCount += 6;
    if (bitCount >= 8) {
      bitCount -= 8;
      bytes.push_back(static_cast<char>((bits >> bitCount) & 0xFF));
    }
  }
  return bytes;
}

TextEncoding EncodingOfName(std::u16string_view name, std::string_view bytes) {
  for (const auto& [known, encoding] : kEncodingNames) {
    if (name == known) return encoding;
  }
  const TextEncoding marked = EncodingFromPreamble(bytes);
  return marked == TextEncoding::Unspecified ? TextEncoding::ANSI : marked;
}

}  // namespace

std::u16string DecodeBase64Text(std::u16string_view text, std::u16string_view encodingName) {
  const std::string bytes = DecodeBase64(ToAnsi(text));
  return DecodeText(bytes, EncodingOfName(encodingName, bytes));
}

}  // namespace lira
