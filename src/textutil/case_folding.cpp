// The two case foldings: ASCII-only, and the upper-case table over all UTF-16 code units.
#include <glib.h>

#include <array>

#include "textutil/str_helpers.h"

namespace lira {
namespace {

using UpperCaseTable = std::array<char16_t, 0x10000>;

UpperCaseTable BuildUpperCaseTable() {
  UpperCaseTable table{};
  for (std::size_t c = 0; c < table.size(); ++c) {
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    const gunichar upper = surrogate ? c : g_unichar_toupper(static_cast<gunichar>(c));
    // A code unit whose upper case lies outside the BMP cannot map to one unit; it stays.
    table[c] = static_cast<char16_t>(upper <= 0xFFFF ? upper : c);
  }
  return table;
}

const UpperCaseTable& Table() {
  static const UpperCaseTable table = BuildUpperCaseTable();
  return table;
}

// Built before main so that the first caller on a hot path does not pay for it.
[[maybe_unused]] const UpperCaseTable& kWarmUp = Table();

char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }

}  // namespace

const char16_t* UpperCaseTable() { return Table().data(); }

char16_t UpperCaseUnit(char16_t c) { return Table()[c]; }

char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? c - (u'a' - u'A') : c; }

std::u16string AsciiUpperCase(std::u16string_view s) {
  std::u16string r(s);
  for (char16_t& c : r) c = AsciiUpper(c);
  return r;
}

std::u16string AsciiLowerCase(std::u16string_view s) {
  std::u16string r(s);
  for (char16_t& c : r) c = AsciiLower(c);
  return r;
}

bool SameTextAscii(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

}  // namespace lira
