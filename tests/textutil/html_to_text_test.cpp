/*
 * Pins the text that HtmlToText makes from small pieces of HTML, one rule per named case. The
 * parameterized cases also run through the reference converter, so an expected value may change
 * only if both converters give it. Three further tests use the current converter alone, for a
 * table entry, for output handed over in pieces and for textLimit, where the expected text is cut
 * from its own unlimited result. Several cases record exact handling of broken markup that differs
 * from what a browser would show.
 */
#include "textutil/html_to_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reference_html_to_text.h"

namespace lira {
namespace {

struct ConversionCase {
  const char* name;
  std::u16string html;
  std::u16string expected;
  // Defaulted so that rows testing plain conversion can leave it out.
  HtmlToTextOptions options = {};
};

void PrintTo(const ConversionCase& c, std::ostream* out) { *out << c.name; }

const std::u16string k40Dashes(40, u'-');

HtmlCodeTable SampleTable() {
  HtmlCodeTable table;
  // Names from the page are lowered before the table lookup, so &EACUTE; finds "&eacute;". The
  // "&Capital;" key can therefore never match, and its value must not appear in any result.
  table.AddText(u"&eacute;=\u00e9\n&hellip;=\u2026\n&ensp;=\n&Capital;=never\n");
  return table;
}

class HtmlToTextCases : public testing::TestWithParam<ConversionCase> {};

TEST_P(HtmlToTextCases, Converts) {
  const ConversionCase& c = GetParam();
  EXPECT_EQ(HtmlToText(c.html, c.options, SampleTable()), c.expected);
  // The converter this one replaced must agree on every case.
  EXPECT_EQ(test::ReferenceHtmlToText(c.html, c.options, SampleTable()), c.expected);
}

// GoogleTest builds the test name from this, so case names must be unique within an instantiation
// and made of letters and digits.
std::string CaseName(const testing::TestParamInfo<ConversionCase>& info) { return info.param.name; }

constexpr HtmlToTextOptions kLinks{.showLinks = true};
constexpr HtmlToTextOptions kBody{.bodyOnly = true};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Blocks, HtmlToTextCases, testing::Values(
    ConversionCase{"Paragraphs", u"<p>Hello</p><p>World</p>", u"Hello\r\n\r\nWorld"},
    ConversionCase{"BrExactOnly", u"a<br>b<BR>c<br/>d<br />e<br class=x>f", u"a\r\nb\r\ncdef"},
    ConversionCase{"List", u"<ul><li>one</li><li>two</li></ul>", u".one\r\n.two"},
    ConversionCase{"OrderedList", u"x<ol><li>1</li></ol>", u"x\r\n.1"},
    ConversionCase{"Table", u"<table><tr><td>a</td><td>b</td></tr></table>", u"a\tb"},
    ConversionCase{"TableRows", u"<table><tr><td>a</td></tr><tr><td>b</td></TR></table>",
                   u"a\t\r\nb"},
    ConversionCase{"Divs", u"<div>a</div><DIV class=x>b</div>", u"a\r\nb"},
    ConversionCase{"Rule", u"a<hr>b", u"a\r\n" + k40Dashes + u"\r\nb"},
    ConversionCase{"OtherTagsVanish", u"<body bgcolor=white><span>a</span><td>b<!-- c -->",
                   u"ab"},
    ConversionCase{"TrimmedBothEnds", u" \r\n\t<p> a b \t</p>\r\n", u"a b"},
    ConversionCase{"Empty", u"", u""}), CaseName);

// Outside <pre> a CR LF pair is removed without leaving a space, so "line1\r\nline2" joins to
// "line1line2", while a lone CR or LF stays. Inside <pre> the pair is kept too. Runs of blanks are
// not collapsed.
INSTANTIATE_TEST_SUITE_P(Text, HtmlToTextCases, testing::Values(
    ConversionCase{"CrLfRemoved", u"line1\r\nline2", u"line1line2"},
    ConversionCase{"LoneCrAndLfStay", u"a\nb\rc", u"a\nb\rc"},
    ConversionCase{"WhiteSpaceNotCollapsed", u"a  \t b", u"a  \t b"},
    ConversionCase{"PreKeepsCrLf", u"<pre>line1\r\nline2</pre>x\r\ny", u"line1\r\nline2xy"},
    ConversionCase{"PreAnyCase", u"<PRE class=c>a\r\nb</Pre>", u"a\r\nb"}), CaseName);

// An unknown name gives a question mark, but "&y=2" stays as written because of the equals sign,
// which keeps query strings intact. A table key includes its semicolon, so "&eacute" at the end of
// the input finds nothing. For numbers, 65601 is 0x10041 and its low 16 bits, 0x41, give A;
// 4294967296 and 0xFFFFFFFF are refused rather than cut down.
INSTANTIATE_TEST_SUITE_P(References, HtmlToTextCases, testing::Values(
    ConversionCase{"BuiltIn", u"a&nbsp;&amp;&nbsp;b", u"a & b"},
    ConversionCase{"BuiltInAnyCase", u"&LT;&Gt;&QUOT;&AMP", u"<>\"&"},
    ConversionCase{"BuiltInSymbols", u"&middot;&trade;&copy;", u". TM (c)"},
    ConversionCase{"LoneAmpersand", u"Tom & Jerry", u"Tom ? Jerry"},
    ConversionCase{"Numeric", u"&#65;&#x42;&#0;", u"AB?"},
    ConversionCase{"NumericForms", u"&#X43;&#$44;&#0x45;&#70&#+71;", u"CDEFG"},
    ConversionCase{"NumericInvalid", u"&#-5;&#abc;&#;&#x;&#4294967296;&#xFFFFFFFF;", u"??????"},
    ConversionCase{"NumericLow16Bits", u"&#65601;", u"A"},
    ConversionCase{"QueryText", u"x=1&y=2", u"x=1&y=2"},
    ConversionCase{"Table", u"caf&eacute; &EACUTE;&hellip;", u"caf\u00e9 \u00e9\u2026"},
    ConversionCase{"TableEmptyValueIsSpace", u"a&ensp;b", u"a b"},
    ConversionCase{"TableKeyWithCapitalsNeverMatches", u"&Capital;", u"?"},
    ConversionCase{"UnknownName", u"&bogus;x", u"?x"},
    ConversionCase{"WithoutSemicolonStopsAtDelimiters", u"&amp\r\nb &amp<p>c&amp&amp", u"&b &\r\n\r\nc&&"},
    ConversionCase{"RunsToEnd", u"a&eacute", u"a?"}), CaseName);

// Style and script are skipped by different rules. An unterminated style drops the rest of the
// input, whereas an unterminated script leaves the last character: "a<script>xyz" gives "az" and
// "a<script" gives "at". Within a script a comment hides the end tag, and quotes hide the start of
// a comment but not the end tag.
INSTANTIATE_TEST_SUITE_P(StyleAndScript, HtmlToTextCases, testing::Values(
    ConversionCase{"Style", u"<style>p{}</style>text", u"text"},
    ConversionCase{"StyleAnyCase", u"<STYLE type=x>p{color:red}</Style>text", u"text"},
    ConversionCase{"TokenAfterStyleConverted", u"a<style>p{}</style><br>x", u"a\r\nx"},
    ConversionCase{"StyleUnterminated", u"a<style>p{}<p>b", u"a"},
    ConversionCase{"Script", u"a<script>if (x < y && z) {}</script>b", u"ab"},
    ConversionCase{"ScriptAnyCase", u"<SCRIPT>x</ScRiPt>b", u"b"},
    ConversionCase{"QuotedEndTagEndsScript", u"<script>var s = \"</script>\"; f();</script>after",
                   u"\"; f();after"},
    ConversionCase{"CommentHidesEndTag", u"<script><!-- </script> --></script>after", u"after"},
    ConversionCase{"QuotesProtectComment", u"<script>s=\"<!--\";</script>after", u"after"},
    ConversionCase{"ScriptUnterminatedKeepsLastCharacter", u"a<script>xyz", u"az"},
    ConversionCase{"ScriptCommentUnterminated", u"a<script><!-- xyz", u"az"},
    ConversionCase{"ScriptTagUnterminated", u"a<script", u"at"},
    ConversionCase{"ScriptCommentAtEnd", u"a<script><!-- x -->", u"a"}), CaseName);

// A comment is skipped like a tag and ends at its first ">", so "<!-- a > b -->c" leaves "b -->c".
// An opening inside a tag needs its own end: in "<x<!y>>z" both ">" are consumed.
INSTANTIATE_TEST_SUITE_P(Tags, HtmlToTextCases, testing::Values(
    ConversionCase{"CommentEndsAtFirstGreaterThan", u"<!-- a > b -->c", u"b -->c"},
    ConversionCase{"NestedOpening", u"<x<!y>>z", u"z"},
    ConversionCase{"Declaration", u"<!DOCTYPE html>x", u"x"},
    ConversionCase{"TagUnterminated", u"a<p class=", u"a"},
    ConversionCase{"LessThanAtEnd", u"a<", u"a"}), CaseName);

// With links on, the bracket opens at the anchor, and the address with " ]" follows at </a>. The
// address is remembered until the next anchor, so a second </a> writes it again, and an anchor
// without a usable href clears it. Single-quoted, "#" and "javascript:" addresses add nothing, and
// neither does an href that comes after another quoted attribute.
INSTANTIATE_TEST_SUITE_P(Links, HtmlToTextCases, testing::Values(
    ConversionCase{"Off", u"<a href=\"page.html\">site</a>", u"site"},
    ConversionCase{"DoubleQuoted", u"<a href=\"page.html\">site</a>", u"[site page.html ]", kLinks},
    ConversionCase{"AnyCase", u"<A HREF=\"x\">site</A>", u"[site x ]", kLinks},
    ConversionCase{"SingleQuoted", u"<a href='page.html'>site</a>", u"site", kLinks},
    ConversionCase{"Fragment", u"<a href=\"#top\">site</a>", u"site", kLinks},
    ConversionCase{"Script", u"<a href=\"javascript:go()\">site</a>", u"site", kLinks},
    ConversionCase{"HrefAfterFirstQuote", u"<a title=\"t\" href=\"u\">site</a>", u"site", kLinks},
    ConversionCase{"NotClearedByEndTag", u"<a href=\"u\">x</a>y</a>", u"[x u ]y u ]", kLinks},
    ConversionCase{"ReplacedByNextAnchor", u"<a href=\"u\">x</a><a name=\"n\">y</a>", u"[x u ]y",
                   kLinks},
    ConversionCase{"TagUnterminated", u"<a href=\"u\"", u"", kLinks}), CaseName);

// The restriction applies when a start tag is followed by an end tag. If either is missing or the
// order is wrong, the whole document is converted, title included.
INSTANTIATE_TEST_SUITE_P(BodyOnly, HtmlToTextCases, testing::Values(
    ConversionCase{"Body", u"<head><title>T</title></head><BODY>B</Body>after", u"B", kBody},
    ConversionCase{"WithoutEndTagWholeDocument", u"<head><title>T</title></head><body>B",
                   u"TB", kBody},
    ConversionCase{"WithoutBody", u"<title>T</title>B</body>", u"TB", kBody},
    ConversionCase{"EndBeforeStartIgnored", u"x</body><body>B", u"xB", kBody},
    ConversionCase{"Off", u"<title>T</title><body>B</body>after", u"TBafter"}), CaseName);

// The limit counts output before the ends are trimmed. In CutBeforeTrim, <p> yields two line
// breaks, 4 characters, which leaves 6 of the 10 for "abcdef". Zero and negative values mean no
// limit.
INSTANTIATE_TEST_SUITE_P(MaxLen, HtmlToTextCases, testing::Values(
    ConversionCase{"Cut", u"0123456789ABCDEF", u"0123456789", {.maxLen = 10}},
    ConversionCase{"CutBeforeTrim", u"<p>abcdefghijkl", u"abcdef", {.maxLen = 10}},
    ConversionCase{"Exact", u"0123456789", u"0123456789", {.maxLen = 10}},
    ConversionCase{"ZeroIsNoLimit", u"0123456789AB", u"0123456789AB", {.maxLen = 0}},
    ConversionCase{"NegativeIsNoLimit", u"0123456789AB", u"0123456789AB", {.maxLen = -1}}), CaseName);
// clang-format on

TEST(HtmlToText, TableEntryForLoneAmpersand) {
  HtmlCodeTable table;
  // A lone ampersand is looked up as the key "&"; without this entry the result would be a
  // question mark.
  table.AddLine(u"&=and");
  EXPECT_EQ(HtmlToText(u"Tom & Jerry", {}, table), u"Tom and Jerry");
}

// A writer turns each piece into UTF-8 on its own, so no piece may end inside a surrogate pair,
// not even one made of two numeric references.
TEST(HtmlToText, PiecesKeepSurrogatePairsWhole) {
  std::vector<std::u16string> pieces;
  // The page builds the same emoji from hexadecimal references, from decimal ones (55357 is
  // 0xD83D, 56832 is 0xDE00) and directly. A piece size of 1 would cut each pair if the converter
  // did not hold back the first half. The page ends in a high surrogate that gets no partner,
  // which must still be handed over.
  HtmlToText(
      u"<p>a&#xD83D;&#xDE00;b&#55357;&#56832; \U0001F600<br>&#xD83D;", {}, {},
      [&](std::u16string_view piece) { pieces.emplace_back(piece); }, 1);
  std::u16string joined;
  for (const std::u16string& piece : pieces) {
    EXPECT_FALSE(piece.empty());
    // Only the text's last unit, a lone one, may be a high surrogate.
    const bool last = &piece == &pieces.back();
    // The number printed on failure is the offset in the joined text at which the offending piece
    // starts.
    EXPECT_FALSE(!last && piece.back() >= 0xD800 && piece.back() <= 0xDBFF) << joined.size();
    joined += piece;
  }
  EXPECT_EQ(joined, u"a\U0001F600b\U0001F600 \U0001F600\r\n\xD83D");
}

// Mirrors the trimming the converter applies to the end of its output: anything up to and
// including the space counts, control characters too.
std::u16string TrimmedEnd(std::u16string text) {
  while (!text.empty() && text.back() <= u' ') text.pop_back();
  return text;
}

// A text limit stops the conversion early, yet gives exactly the start of the whole text: cut
// anywhere, inside references, pairs, a tag's output or folded white space.
TEST(HtmlToText, TextLimitGivesTheStartOfTheWholeText) {
  // Unlike the cases above, these hold no expected text, because it is derived from the unlimited
  // conversion.
  struct Case {
    const char* name;
    std::u16string html;
    HtmlToTextOptions options = {};
  };
  const Case cases[] = {
      {"references", u"&eacute;&hellip;ab&amp;&#65;&#x41;&unknown;c&ensp;d&#0;&nbsp;e"},
      {"surrogate pairs", u"a\U0001F600b&#xD83D;&#xDE00;c\U0001F600\U0001F600"},
      {"tags", u"<p>x<hr>y<br>z<table><tr><td>q</td><td>r</td></tr></table><ul><li>s</ul>"},
      {"white space", u"a\r\nb\r\n\r\nc   d\t<pre>e\r\nf</pre>g\r\nh"},
      {"leading white space", u"   \r\n<p><br> <div>\t<br>text after blanks<p>more"},
      {"white space inside", u"a" + std::u16string(100, u' ') + u"<br><p>b" + k40Dashes},
      {"style and script", u"<style>x</style>a<script>b</script>c<p>d"},
      {"links", u"see <a href=\"http://x.example/\">here</a> and there", kLinks},
      {"body only", u"<head>h</head><body>in<hr>body</body>after", kBody},
  };
  for (const Case& c : cases) {
    const std::u16string whole = HtmlToText(c.html, c.options, SampleTable());
    // Goes two past the full length, so limits that are never reached are covered as well and must
    // change nothing.
    for (std::size_t limit = 1; limit <= whole.size() + 2; ++limit) {
      SCOPED_TRACE(std::string(c.name) + ", limit " + std::to_string(limit));
      HtmlToTextOptions bounded = c.options;
      // Set on a copy, so the row's links or body option stays in force together with the limit.
      bounded.textLimit = limit;
      // The cut may fall within white space, which the converter then trims as the end of its
      // text. In "white space inside" a limit of 2 ends just after the "a" and must give "a"
      // alone.
      EXPECT_EQ(HtmlToText(c.html, bounded, SampleTable()), TrimmedEnd(whole.substr(0, limit)));
    }
  }
}

}  // namespace
}  // namespace lira
