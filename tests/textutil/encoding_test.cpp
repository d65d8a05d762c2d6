/*
 * Pins how UTF-16 text turns into bytes and back: as UTF-8, in the ANSI code page, and under a
 * chosen TextEncoding with its preamble. The ANSI results rest on process-wide state, the
 * LIRA_ANSI_CODEPAGE variable, the locale and a cached code page, so the tests that depend on it
 * first create a ScopedCodePage. A change to the variable takes effect after
 * ResetAnsiCodePageCache. Lossless cases are checked in both directions, while lossy and malformed
 * input has its replacement spelled out.
 */
#include "textutil/encoding.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace lira {
namespace {

using test::ScopedCodePage;
using test::ScopedEnv;

TEST(Utf8Transform, RoundTripsAllPlanes) {
  const std::u16string text = u"aé中\U0001F600z";
  EXPECT_EQ(ToUtf8(text), "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z");
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
}

TEST(Utf8Transform, ReplacesMalformedInput) {
  // The literal is split because a hex escape takes all hex digits that follow, so \xD800b would
  // be read as one escape.
  EXPECT_EQ(ToUtf8(u"a\xD800"
                   u"b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(ToUtf8(std::u16string(1, char16_t{0xDC00})), "\xEF\xBF\xBD");
  EXPECT_EQ(FromUtf8("a\xE9"
                     "b"),
            u"a\uFFFDb");
  // Malformed input gives one U+FFFD per byte here, not one per broken sequence: the truncated E4
  // B8 below yields two. A decoder that replaced a cut-off sequence with a single mark would fail.
  EXPECT_EQ(FromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");            // overlong
  EXPECT_EQ(FromUtf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
  EXPECT_EQ(FromUtf8("\xE4\xB8"), u"\uFFFD\uFFFD");            // cut off
}

TEST(Utf8Transform, StrictDecodingRefusesAnyMalformedByte) {
  // Starting with old text shows that success replaces the output and failure empties it, so a
  // caller cannot mistake stale or partly decoded text for a result.
  std::u16string out = u"old";
  EXPECT_TRUE(
      TryFromUtf8("\xEF\xBB\xBF"
                  "ok",
                  out));
  EXPECT_EQ(out, u"\uFEFFok");
  EXPECT_FALSE(TryFromUtf8("caf\xE9 au lait", out));
  EXPECT_EQ(out, u"");
}

TEST(AnsiCodePage, FollowsTheLocaleAsWindowsWould) {
  // Language and territory pick the page: zh_CN gives 936 but zh_TW 950. The encoding suffix has
  // no say, as ru_RU.UTF-8 still gives 1251, while the @latin modifier moves sr_RS from 1251 to
  // 1252. Names without a language of their own, such as C or the empty string, give 1252.
  const std::pair<const char*, int> cases[] = {
      {"zh_CN.UTF-8", 936},
      {"zh_SG", 936},
      {"zh_TW.UTF-8", 950},
      {"zh_HK.Big5", 950},
      {"ja_JP.UTF-8", 932},
      {"ko_KR.EUC-KR", 949},
      {"ru_RU.UTF-8", 1251},
      {"uk_UA", 1251},
      {"bg_BG", 1251},
      {"sr_RS", 1251},
      {"sr_RS@latin", 1252},
      {"el_GR", 1253},
      {"tr_TR.UTF-8", 1254},
      {"he_IL", 1255},
      {"ar_EG", 1256},
      {"lt_LT", 1257},
      {"lv_LV", 1257},
      {"vi_VN", 1258},
      {"th_TH.UTF-8", 874},
      {"de_DE.UTF-8", 1252},
      {"en_US", 1252},
      {"C", 1252},
      {"POSIX", 1252},
      {"C.UTF-8", 1252},
      {"", 1252},
  };
  for (const auto& [locale, codePage] : cases) {
    EXPECT_EQ(CodePageForLocale(locale), codePage) << locale;
  }
}

TEST(AnsiCodePage, OverrideWinsAndIsCached) {
  // A Russian locale makes the fallback 1251, which differs from both the 1252 default and the
  // overrides used below, so the result shows which source was used.
  const ScopedEnv lcAll("LC_ALL", "ru_RU.UTF-8");
  {
    const ScopedEnv unset("LIRA_ANSI_CODEPAGE", std::nullopt);
    ResetAnsiCodePageCache();
    EXPECT_EQ(AnsiCodePage(), 1251);
  }
  {
    const ScopedCodePage cp(936);
    EXPECT_EQ(AnsiCodePage(), 936);
    const ScopedEnv changed("LIRA_ANSI_CODEPAGE", "1252");
    EXPECT_EQ(AnsiCodePage(), 936);  // cached until reset
  }
  // Covers text that is no number, a number that is no usable page, a negative one and a number
  // with trailing characters. None may be half accepted; the locale decides instead.
  for (const char* unusable : {"abc", "99999", "-1", "1252x"}) {
    const ScopedEnv bad("LIRA_ANSI_CODEPAGE", unusable);
    ResetAnsiCodePageCache();
    EXPECT_EQ(AnsiCodePage(), 1251) << unusable;
  }
  // Drops the 1251 cached by the last round, which would otherwise outlive this test's
  // environment.
  ResetAnsiCodePageCache();
}

TEST(Ansi, Western1252) {
  const ScopedCodePage cp(1252);
  EXPECT_EQ(ToAnsi(u"caf\u00E9 \u20AC"), "caf\xE9 \x80");
  EXPECT_EQ(ToAnsi(u"\u0100\u4E2D\U0001F600!"),
            "???"
            "!");
  EXPECT_EQ(FromAnsi("caf\xE9 \x80"), u"caf\u00E9 \u20AC");
  EXPECT_EQ(FromAnsi("plain"), u"plain");
  // Bytes the code page leaves undefined come through as C1 controls and go back unchanged.
  EXPECT_EQ(FromAnsi("\x81\x8D\x8F\x90\x9D"), u"\u0081\u008D\u008F\u0090\u009D");
  EXPECT_EQ(ToAnsi(u"\u0081\u008D\u008F\u0090\u009D"), "\x81\x8D\x8F\x90\x9D");
  std::string everyByte;
  // The cast is needed because values above 127 may not fit a signed char. Zero is left out; the
  // other 255 bytes must survive the round trip.
  for (int b = 1; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
  EXPECT_EQ(ToAnsi(FromAnsi(everyByte)), everyByte);
}

TEST(Ansi, ChineseSimplified936) {
  const ScopedCodePage cp(936);
  EXPECT_EQ(ToAnsi(u"中文a"),
            "\xD6\xD0\xCE\xC4"
            "a");
  EXPECT_EQ(ToAnsi(u"中\uD55C"), "\xD6\xD0?");  // Hangul is not in the code page
  EXPECT_EQ(FromAnsi("\xD6\xD0\xCE\xC4"
                     "a"),
            u"中文a");
  EXPECT_EQ(FromAnsi("a\xD6"), u"a\uFFFD");  // lead byte without its trail byte
}

TEST(TextEncoding, PreamblesAreTheByteOrderMarks) {
  EXPECT_EQ(Preamble(TextEncoding::UTF8), "\xEF\xBB\xBF");
  EXPECT_EQ(Preamble(TextEncoding::UTF16LE), "\xFF\xFE");
  EXPECT_EQ(Preamble(TextEncoding::UTF16BE), "\xFE\xFF");
  for (const TextEncoding e :
       {TextEncoding::Unspecified, TextEncoding::UTF7, TextEncoding::ASCII, TextEncoding::ANSI}) {
    EXPECT_EQ(Preamble(e), "");
  }
}

struct CodingCase {
  TextEncoding encoding;
  std::u16string_view text;
  // The UTF-16 rows pass an explicit length, since a view made from a bare literal would stop at
  // the first zero byte.
  std::string_view bytes;
};

TEST(TextEncoding, EncodesAndDecodes) {
  const ScopedCodePage cp(1252);
  const CodingCase cases[] = {
      {TextEncoding::UTF8, u"\u00E9\U0001F600", "\xC3\xA9\xF0\x9F\x98\x80"},
      {TextEncoding::UTF16LE, u"A\u00E9", std::string_view("A\0\xE9\0", 4)},
      {TextEncoding::UTF16BE, u"A\u00E9", std::string_view("\0A\0\xE9", 4)},
      {TextEncoding::UTF7, u"\u00E9", "+AOk-"},
      {TextEncoding::ASCII, u"A?", "A?"},
      {TextEncoding::ANSI, u"\u00E9\u20AC", "\xE9\x80"},
  };
  for (const CodingCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.encoding));
    EXPECT_EQ(EncodeText(c.text, c.encoding), c.bytes);
    EXPECT_EQ(DecodeText(c.bytes, c.encoding), c.text);
  }
}

TEST(TextEncoding, EdgeRules) {
  const ScopedCodePage cp(1252);
  EXPECT_EQ(EncodeText(u"\u00E9", TextEncoding::Unspecified), "\xC3\xA9");  // None writes UTF-8
  EXPECT_EQ(DecodeText("\xE9", TextEncoding::Unspecified), u"\u00E9");      // and reads ANSI
  EXPECT_EQ(EncodeText(u"\u00E9\U0001F600", TextEncoding::ASCII), "??");
  // ASCII decoding marks a high byte with a question mark, unlike UTF-8 decoding, which uses
  // U+FFFD.
  EXPECT_EQ(DecodeText("a\xE9\x80", TextEncoding::ASCII), u"a??");
  EXPECT_EQ(DecodeText("\xEF\xBB\xBF"
                       "A",
                       TextEncoding::UTF8),
            u"\uFEFFA");                                                            // BOM kept
  // The bytes 41 00 form A; the 42 left over has no partner and is dropped without a replacement
  // character.
  EXPECT_EQ(DecodeText(std::string_view("A\0B", 3), TextEncoding::UTF16LE), u"A");  // odd byte
}

}  // namespace
}  // namespace lira
