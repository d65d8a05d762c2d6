/*
 * Pins down how DecodeBase64Text picks an encoding and copes with untidy input. The ANSI results
 * rest on code page 1252, set at the start of each test.
 */
#include <gtest/gtest.h>

#include "test_support.h"
#include "textutil/text_files.h"

namespace lira {
namespace {

struct Base64Case {
  const char* what;
  std::u16string_view base64;
  std::u16string_view encodingName;
  std::u16string_view expected;
};

TEST(DecodeBase64Text, ChoosesTheEncodingByExactName) {
  const test::ScopedCodePage cp(1252);
  // The same bytes under different names show the choice: "w6k=" is C3 A9, one character as UTF-8
  // but two as ANSI. A byte order mark decides when no name is given, and stays in the text as
  // U+FEFF. In the ASCII row, byte E9 is out of range and becomes "?".
  const Base64Case cases[] = {
      {"utf-8 mark, no name", u"77u/QQ==", u"", u"\uFEFFA"},
      {"utf-16le mark, no name", u"//5BAA==", u"", u"\uFEFFA"},
      {"utf-16be mark, no name", u"/v8AQQ==", u"", u"\uFEFFA"},
      {"no mark, no name: ANSI", u"w6k=", u"", u"\u00C3\u00A9"},
      {"UTF-8", u"w6k=", u"UTF-8", u"\u00E9"},
      {"names are case-sensitive", u"w6k=", u"utf-8", u"\u00C3\u00A9"},
      {"UTF-7", u"K0FPay0=", u"UTF-7", u"\u00E9"},
      {"UNICODE", u"QQBCAA==", u"UNICODE", u"AB"},
      {"BIGENDIANUNICODE", u"AEEAQg==", u"BIGENDIANUNICODE", u"AB"},
      {"ASCII", u"QekK", u"ASCII", u"A?\n"},
      {"unknown name", u"6Q==", u"latin1", u"\u00E9"},
  };
  for (const Base64Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecodeBase64Text(c.base64, c.encodingName), c.expected);
  }
}

TEST(DecodeBase64Text, IgnoresEverythingOutsideTheAlphabet) {
  const test::ScopedCodePage cp(1252);
  EXPECT_EQ(DecodeBase64Text(u"77u/\r\nPGI+\r\neDwv\r\nYj4=\r\n", u""), u"\uFEFF<b>x</b>");
  // Only "PGI+" is left after skipping; the URL-safe "-" and "_" are not in this alphabet.
  EXPECT_EQ(DecodeBase64Text(u" P G I + ! \u00E9 * - _", u"UTF-8"), u"<b>");
  EXPECT_EQ(DecodeBase64Text(u"QQ==Qg==", u"UTF-8"), u"AB");  // padded pieces joined
  // Three characters carry 18 bits: two whole bytes, with the last 2 bits dropped.
  EXPECT_EQ(DecodeBase64Text(u"QUJ", u"UTF-8"), u"AB");       // missing padding
  EXPECT_EQ(DecodeBase64Text(u"Q", u"UTF-8"), u"");           // not even a byte
  EXPECT_EQ(DecodeBase64Text(u"", u""), u"");
  EXPECT_EQ(DecodeBase64Text(u"====", u""), u"");
}

}  // namespace
}  // namespace lira
