/*
 * Pins down the string helpers at their edges with literal inputs: empty or oversized arguments,
 * positions and counts out of range, and three ways of treating case. StartsWith, EndsWith and
 * SameTextAscii fold ASCII letters only, PosText and the case-insensitive ReplaceAll also fold
 * letters such as Ä, and the delimiter search of TextBefore and TextAfter folds nothing. Random
 * strings have no fixed expected value, so their tests check length, alphabet and coverage.
 */
#include "textutil/str_helpers.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace lira {
namespace {

struct AffixCase {
  std::u16string_view affix;
  std::u16string_view s;
  bool caseSensitive;
  bool starts;
  bool ends;
};

// An empty affix matches nothing here, unlike starts_with and ends_with of the standard library,
// which accept it. Each row is put to both functions.
TEST(StrHelpers, StartsWithAndEndsWithFoldOnlyAscii) {
  const AffixCase cases[] = {
      {u"parentwindow:", u"ParentWindow:123", false, true, false},
      {u"parentwindow:", u"ParentWindow:123", true, false, false},
      {u"ParentWindow:", u"ParentWindow:123", true, true, false},
      {u"", u"abc", false, false, false},
      {u"abc", u"", false, false, false},
      {u"ä", u"Äx", false, false, false},
      {u"Ä", u"Äx", false, true, false},
      {u"abc", u"ab", false, false, false},
      {u"ABC", u"abc", false, true, true},
      {u".HTML", u"page.html", false, false, true},
      {u".HTML", u"page.html", true, false, false},
      {u"page.html.x", u"page.html", false, false, false},
  };
  for (const AffixCase& c : cases) {
    // Each UTF-16 unit is cut to one char, which is enough for a label in a failure message.
    SCOPED_TRACE(std::string(c.affix.begin(), c.affix.end()));
    EXPECT_EQ(StartsWith(c.affix, c.s, c.caseSensitive), c.starts);
    EXPECT_EQ(EndsWith(c.affix, c.s, c.caseSensitive), c.ends);
  }
}

TEST(StrHelpers, RightText) {
  EXPECT_EQ(RightText(u"abcdef", 2), u"ef");
  EXPECT_EQ(RightText(u"abc", 3), u"abc");
  EXPECT_EQ(RightText(u"abc", 10), u"abc");
  EXPECT_EQ(RightText(u"abc", 0), u"");
  EXPECT_EQ(RightText(u"abc", -1), u"");
}

// The first flag trims the result. The second decides what a missing delimiter gives: empty text
// when true, the whole input when false. The first delimiter splits, so the text after "=" in
// a=b=c is b=c.
TEST(StrHelpers, TextBeforeAndAfter) {
  EXPECT_EQ(TextAfter(u"ParentWindow:123", u"ParentWindow:", true, true), u"123");
  EXPECT_EQ(TextAfter(u"abc", u":", true, true), u"");
  EXPECT_EQ(TextAfter(u"abc", u":", true, false), u"abc");
  EXPECT_EQ(TextBefore(u"abc", u":", true, false), u"abc");
  EXPECT_EQ(TextBefore(u" k = v ", u"=", true, true), u"k");
  EXPECT_EQ(TextAfter(u" k = v ", u"=", true, true), u"v");
  EXPECT_EQ(TextBefore(u" k = v ", u"=", false, true), u" k ");
  EXPECT_EQ(TextAfter(u"a=b=c", u"=", false, true), u"b=c");
  EXPECT_EQ(TextBefore(u"mailto:x@y", u":", false, true), u"mailto");
  // The delimiter is found case-sensitively.
  EXPECT_EQ(TextAfter(u"aXb", u"x", false, true), u"");
  // Control characters count as white space when trimming.
  EXPECT_EQ(TextAfter(u"k=\t v\r\n", u"=", true, true), u"v");
  EXPECT_EQ(TextAfter(u"abc", u"", false, false), u"abc");
}

// Positions count from 1, and 0 means not found. The start position is itself searched: BC from 3
// in abcabc passes over the match at 2 and gives 5, while c from 3 in abc still gives 3.
TEST(StrHelpers, PosTextFoldsThroughTheTable) {
  EXPECT_EQ(PosText(u"xÄy", u"ä", 1), 2);
  EXPECT_EQ(PosText(u"http://x", u"HTTP://", 1), 1);
  EXPECT_EQ(PosText(u"abcabc", u"BC", 3), 5);
  EXPECT_EQ(PosText(u"abcabc", u"bc", 6), 0);
  EXPECT_EQ(PosText(u"abc", u"c", 3), 3);
  EXPECT_EQ(PosText(u"abc", u"b", 0), 0);
  EXPECT_EQ(PosText(u"abc", u"", 1), 0);
  EXPECT_EQ(PosText(u"", u"a", 1), 0);
  EXPECT_EQ(PosText(u"ab", u"abc", 1), 0);
  // Both σ and final ς have the upper case Σ, so these words match when folded upwards; folded to
  // lower case unit by unit, their last letters would differ.
  EXPECT_EQ(PosText(u"ΣΊΣΥΦΟΣ", u"σίσυφος", 1), 1);
  EXPECT_EQ(PosText(u"ПРИВЕТ мир", u"привет МИР", 1), 1);
}

TEST(StrHelpers, UpperCaseTableIsSimpleOneUnitMapping) {
  EXPECT_EQ(UpperCaseUnit(u'a'), u'A');
  EXPECT_EQ(UpperCaseUnit(u'ä'), u'Ä');
  EXPECT_EQ(UpperCaseUnit(u'ß'), u'ß');  // no single-unit upper case
  // The result is U+0178, outside Latin-1, so a fixed offset between the cases cannot give it.
  EXPECT_EQ(UpperCaseUnit(u'ÿ'), u'Ÿ');
  EXPECT_EQ(UpperCaseUnit(u'1'), u'1');
  // Half of a surrogate pair must map to itself, or folding unit by unit would damage characters
  // beyond U+FFFF.
  EXPECT_EQ(UpperCaseUnit(char16_t{0xD800}), char16_t{0xD800});
  EXPECT_EQ(AsciiUpper(u'ä'), u'ä');
  EXPECT_EQ(AsciiUpperCase(u"abcÄä"), u"ABCÄä");
  EXPECT_EQ(AsciiLowerCase(u"ABCÄä"), u"abcÄä");
  EXPECT_TRUE(SameTextAscii(u"Hello", u"hELLO"));
  EXPECT_FALSE(SameTextAscii(u"Ä", u"ä"));
}

struct ReplaceCase {
  std::u16string_view source, oldText, newText;
  bool caseSensitive;
  std::u16string_view expected;
};

// Matches are taken from the left without overlap: in aaa the first two units become b and the
// last a stays, giving ba. An empty oldText leaves abc alone but turns an empty source into
// newText.
TEST(StrHelpers, ReplaceAll) {
  const ReplaceCase cases[] = {
      {u"aaa", u"aa", u"b", true, u"ba"},
      {u"x%1y", u"%1", u"URL", false, u"xURLy"},
      {u"%1 %1 %1", u"%1", u"\"u\"", false, u"\"u\" \"u\" \"u\""},
      {u"AbAb", u"ab", u"x", true, u"AbAb"},
      {u"AbAb", u"ab", u"x", false, u"xx"},
      {u"xÄy", u"ä", u"a", false, u"xay"},
      {u"abc", u"", u"z", false, u"abc"},
      {u"", u"", u"z", false, u"z"},
      {u"", u"a", u"z", false, u""},
      {u"ab", u"abc", u"z", false, u"ab"},
      {u"abcabc", u"bc", u"", true, u"aa"},
      {u"abc", u"abc", u"longer text", true, u"longer text"},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(std::string(c.source.begin(), c.source.end()));
    EXPECT_EQ(ReplaceAll(c.source, c.oldText, c.newText, c.caseSensitive), c.expected);
  }
}

// The third argument is the last index searched: .EXE sits at index 2, so 2 finds it and 1 gives
// -1. A value past the end, such as 99, is allowed, and -1 finds nothing.
TEST(StrHelpers, IndexOfTextStopsAtHigh) {
  const std::array<std::u16string_view, 3> items{u".bat", u".cmd", u".exe"};
  EXPECT_EQ(IndexOfText(u".EXE", items, 2, false), 2);
  EXPECT_EQ(IndexOfText(u".EXE", items, 1, false), -1);
  EXPECT_EQ(IndexOfText(u".EXE", items, 2, true), -1);
  EXPECT_EQ(IndexOfText(u".cmd", items, 2, true), 1);
  EXPECT_EQ(IndexOfText(u".cmd", items, 99, true), 1);
  EXPECT_EQ(IndexOfText(u".cmd", items, -1, false), -1);
}

TEST(StrHelpers, RandomStringUsesTheAlphabet) {
  const std::u16string_view alphabet =
      u"abcdefghijklmnopqrstuvwxyz1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::u16string first = RandomString(12);
  const std::u16string second = RandomString(12);
  ASSERT_EQ(first.size(), 12u);
  EXPECT_NE(first, second);
  for (const char16_t c : first + second) EXPECT_NE(alphabet.find(c), std::u16string_view::npos);
  EXPECT_EQ(RandomString(0), u"");
  EXPECT_EQ(RandomString(-3), u"");
}

TEST(StrHelpers, RandomStringCoversTheWholeAlphabet) {
  std::set<char16_t> seen;
  // These are 4000 draws, about 64 for each of 62 equally likely characters, so a missing one
  // points to an alphabet that is not fully used rather than to chance.
  for (int i = 0; i < 200; ++i) {
    for (const char16_t c : RandomString(20)) seen.insert(c);
  }
  EXPECT_EQ(seen.size(), 62u);
}

}  // namespace
}  // namespace lira
