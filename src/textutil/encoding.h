// Conversions between UTF-16 text and bytes: UTF-8 at the edges (GTK, WebKit, file names),
// and the encodings text files and Base64 payloads may use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lira {

// UTF-16 <-> UTF-8. Invalid input is replaced (U+FFFD), never thrown on.
std::string ToUtf8(std::u16string_view s);
// ToUtf8 appending to out; s should not split a surrogate pair.
void AppendUtf8(std::u16string_view s, std::string& out);
std::u16string FromUtf8(std::string_view s);
// FromUtf8 appending to out; s must not split a sequence.
void AppendFromUtf8(std::string_view s, std::u16string& out);
// Strict UTF-8 -> UTF-16: false (and out empty) on any malformed sequence.
bool TryFromUtf8(std::string_view s, std::u16string& out);
// The character of the well-formed UTF-8 sequence at s[i], moving i past it; nullopt (i not
// moved) for a malformed sequence.
std::optional<char32_t> NextUtf8Char(std::string_view s, std::size_t& i);

// The Windows code page matching the user's locale (LIRA_ANSI_CODEPAGE overrides), e.g. 1252, 936.
int AnsiCodePage();
// The code page Windows would pick for a POSIX locale name such as "zh_CN.UTF-8".
int CodePageForLocale(std::string_view locale);
// Forgets the cached code page so the next call reads LIRA_ANSI_CODEPAGE and the locale again.
void ResetAnsiCodePageCache();
// Text -> ANSI bytes; a character the code page cannot hold becomes '?'.
std::string ToAnsi(std::u16string_view s);
// ANSI bytes -> text.
std::u16string FromAnsi(std::string_view bytes);

// Unspecified: no encoding given (X11 headers define None as a macro, so it is not a name here).
enum class TextEncoding { Unspecified, UTF8, UTF7, UTF16LE, UTF16BE, ASCII, ANSI };

// Byte-order mark of the encoding (empty for Unspecified, ASCII, UTF-7 and ANSI).
std::string_view Preamble(TextEncoding e);
// The encoding whose byte-order mark starts bytes (UTF-8, UTF-16 LE or BE), or Unspecified.
TextEncoding EncodingFromPreamble(std::string_view bytes);
// Encodes without a preamble. Unspecified means UTF-8.
std::string EncodeText(std::u16string_view s, TextEncoding e);
// Decodes the whole byte array (a BOM present is kept as U+FEFF). Unspecified means ANSI.
std::u16string DecodeText(std::string_view bytes, TextEncoding e);

}  // namespace lira
