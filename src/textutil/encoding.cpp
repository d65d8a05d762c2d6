// ANSI and the text encodings of files and Base64 payloads.
#include "textutil/encoding.h"

#include <algorithm>

#include "textutil/iconv_codec.h"
#include "textutil/utf16_bytes.h"

namespace lira {
namespace {

bool IsAscii(std::u16string_view s) {
  return std::all_of(s.begin(), s.end(), [](char16_t c) { return c < 0x80; });
}

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string AnsiCharset() { return CharsetOfCodePage(AnsiCodePage()); }

// True for Thai 874 and the range 1250 to 1258; the East Asian pages such as 932 or 936, and any
// other override, give false.
bool AnsiIsSingleByte() {
  const int cp = AnsiCodePage();
  return cp == 874 || (cp >= 1250 && cp <= 1258);
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Code page 20127: 7 bits only, anything else is '?' both ways.
std::string EncodeAscii(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    // A valid pair is consumed as one character, so "a", an emoji and "b" become "a?b" with a
    // single "?". A lone surrogate also gives one.
    if (IsHighSurrogate(c) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) ++i;
    out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  }
  return out;
}

std::u16string DecodeAscii(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (const char b : bytes) {
    // Plain char may be signed; compared directly, a byte such as 0xE9 would be negative and pass
    // as below 0x80.
    const auto u = static_cast<unsigned char>(b);
    out.push_back(u < 0x80 ? char16_t{u} : u'?');
  }
  return out;
}

}  // namespace

// Pure ASCII, empty text included, is copied unit by unit without asking for the code page or
// starting iconv. Narrowing loses nothing, since each unit is below 0x80.
std::string ToAnsi(std::u16string_view s) {
  if (IsAscii(s)) return std::string(s.begin(), s.end());
  return EncodeWithIconv(s, AnsiCharset(), AnsiIsSingleByte());
}

std::u16string FromAnsi(std::string_view bytes) {
  if (IsAscii(bytes)) return std::u16string(bytes.begin(), bytes.end());
  return DecodeWithIconv(bytes, AnsiCharset(), AnsiIsSingleByte());
}

// None of the three marks is a prefix of another, so their order does not matter. substr clamps to
// the input's length, so input shorter than a mark simply fails to match.
TextEncoding EncodingFromPreamble(std::string_view bytes) {
  for (const TextEncoding e : {TextEncoding::UTF8, TextEncoding::UTF16LE, TextEncoding::UTF16BE}) {
    const std::string_view mark = Preamble(e);
    if (bytes.substr(0, mark.size()) == mark) return e;
  }
  return TextEncoding::Unspecified;
}

// The views refer to string literals and stay valid for the whole run. An empty result means "no
// mark", which DecodeCodeTableBytes relies on.
std::string_view Preamble(TextEncoding e) {
  switch (e) {
    case TextEncoding::UTF8:
      return "\xEF\xBB\xBF";
    case TextEncoding::UTF16LE:
      return "\xFF\xFE";
    case TextEncoding::UTF16BE:
      return "\xFE\xFF";
    case TextEncoding::Unspecified:
    case TextEncoding::UTF7:
    case TextEncoding::ASCII:
    case TextEncoding::ANSI:
      break;
  }
  return {};
}

std::string EncodeText(std::u16string_view s, TextEncoding e) {
  switch (e) {
    case TextEncoding::Unspecified:
    case TextEncoding::UTF8:
      return ToUtf8(s);
    case TextEncoding::UTF7:
      return EncodeWithIconv(s, "UTF-7");
    case TextEncoding::UTF16LE:
      return Utf16ToBytes(s, false);
    case TextEncoding::UTF16BE:
      return Utf16ToBytes(s, true);
    case TextEncoding::ASCII:
      return EncodeAscii(s);
    case TextEncoding::ANSI:
      break;
  }
  return ToAnsi(s);
}

// Unspecified differs from EncodeText, so the two do not round-trip with it: "é" is encoded as the
// UTF-8 bytes C3 A9, which code page 1252 reads back as "Ã©". A caller that does not want the mark
// in the text must cut it off first.
std::u16string DecodeText(std::string_view bytes, TextEncoding e) {
  switch (e) {
    case TextEncoding::UTF8:
      return FromUtf8(bytes);
    case TextEncoding::UTF7:
      return DecodeWithIconv(bytes, "UTF-7");
    case TextEncoding::UTF16LE:
      return Utf16FromBytes(bytes, false);
    case TextEncoding::UTF16BE:
      return Utf16FromBytes(bytes, true);
    case TextEncoding::ASCII:
      return DecodeAscii(bytes);
    case TextEncoding::Unspecified:
    case TextEncoding::ANSI:
      break;
  }
  return FromAnsi(bytes);
}

}  // namespace lira
