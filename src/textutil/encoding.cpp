// ANSI and the text encodings of files and Base64 payloads.
#include "textutil/encoding.h"

#include <algorithm>

#include "textutil/iconv_codec.h"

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

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Code page 20127: 7 bits only, anything else is '?' both ways.
std::string EncodeAscii(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (IsHighSurrogate(c) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) ++i;
    out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  }
  return out;
}

std::u16string DecodeAscii(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (const char b : bytes) {
    const auto u = static_cast<unsigned char>(b);
    out.push_back(u < 0x80 ? char16_t{u} : u'?');
  }
  return out;
}

std::string EncodeUtf16(std::u16string_view s, bool bigEndian) {
  std::string out;
  out.reserve(s.size() * 2);
  for (const char16_t c : s) {
    const char low = static_cast<char>(c & 0xFF);
    const char high = static_cast<char>(c >> 8);
    out.push_back(bigEndian ? high : low);
    out.push_back(bigEndian ? low : high);
  }
  return out;
}

// An odd last byte cannot form a code unit and is dropped.
std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string out;
  out.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    out.push_back(static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first));
  }
  return out;
}

}  // namespace

std::string ToAnsi(std::u16string_view s) {
  if (IsAscii(s)) return std::string(s.begin(), s.end());
  return EncodeWithIconv(s, AnsiCharset());
}

std::u16string FromAnsi(std::string_view bytes) {
  if (IsAscii(bytes)) return std::u16string(bytes.begin(), bytes.end());
  return DecodeWithIconv(bytes, AnsiCharset());
}

std::string_view Preamble(TextEncoding e) {
  switch (e) {
    case TextEncoding::UTF8:
      return "\xEF\xBB\xBF";
    case TextEncoding::UTF16LE:
      return "\xFF\xFE";
    case TextEncoding::UTF16BE:
      return "\xFE\xFF";
    case TextEncoding::None:
    case TextEncoding::UTF7:
    case TextEncoding::ASCII:
    case TextEncoding::ANSI:
      break;
  }
  return {};
}

std::string EncodeText(std::u16string_view s, TextEncoding e) {
  switch (e) {
    case TextEncoding::None:
    case TextEncoding::UTF8:
      return ToUtf8(s);
    case TextEncoding::UTF7:
      return EncodeWithIconv(s, "UTF-7");
    case TextEncoding::UTF16LE:
      return EncodeUtf16(s, false);
    case TextEncoding::UTF16BE:
      return EncodeUtf16(s, true);
    case TextEncoding::ASCII:
      return EncodeAscii(s);
    case TextEncoding::ANSI:
      break;
  }
  return ToAnsi(s);
}

std::u16string DecodeText(std::string_view bytes, TextEncoding e) {
  switch (e) {
    case TextEncoding::UTF8:
      return FromUtf8(bytes);
    case TextEncoding::UTF7:
      return DecodeWithIconv(bytes, "UTF-7");
    case TextEncoding::UTF16LE:
      return DecodeUtf16(bytes, false);
    case TextEncoding::UTF16BE:
      return DecodeUtf16(bytes, true);
    case TextEncoding::ASCII:
      return DecodeAscii(bytes);
    case TextEncoding::None:
    case TextEncoding::ANSI:
      break;
  }
  return FromAnsi(bytes);
}

}  // namespace lira
