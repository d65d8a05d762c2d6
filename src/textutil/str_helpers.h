// Small string operations shared by both programs.
//
// Two foldings are used and must not be mixed up: ASCII folding (only a-z/A-Z) for
// StartsWith, EndsWith, IndexOfText and case-insensitive equality; table folding (simple
// Unicode upper case of each UTF-16 code unit) for PosText and case-insensitive ReplaceAll.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace lira {

bool StartsWith(std::u16string_view prefix, std::u16string_view s, bool caseSensitive);
bool EndsWith(std::u16string_view suffix, std::u16string_view s, bool caseSensitive);
std::u16string RightText(std::u16string_view s, int n);
std::u16string TextBefore(std::u16string_view s, std::u16string_view delim, bool trimIt,
                          bool emptyIfMissing);
std::u16string TextAfter(std::u16string_view s, std::u16string_view delim, bool trimIt,
                         bool emptyIfMissing);
// 1-based position of sub in s at or after start (table folding), or 0.
int PosText(std::u16string_view s, std::u16string_view sub, int start = 1);
std::u16string ReplaceAll(std::u16string_view source, std::u16string_view oldText,
                          std::u16string_view newText, bool caseSensitive);
// Index 0..high of the first item equal to s (ASCII folding unless caseSensitive), or -1.
int IndexOfText(std::u16string_view s, std::span<const std::u16string_view> items, int high,
                bool caseSensitive);
std::u16string RandomString(int len);
// The value of an ASCII hexadecimal digit, or -1.
int HexDigitValue(char16_t c);

// Folding primitives.
char16_t UpperCaseUnit(char16_t c);  // the upper-case table
// The whole table, one entry per UTF-16 code unit, for loops that fold many units.
const char16_t* UpperCaseTable();
char16_t AsciiUpper(char16_t c);
std::u16string AsciiUpperCase(std::u16string_view s);
std::u16string AsciiLowerCase(std::u16string_view s);
bool SameTextAscii(std::u16string_view a, std::u16string_view b);
// Removes leading and trailing white space and control characters (code units <= U+0020).
std::u16string Trim(std::u16string_view s);

}  // namespace lira
