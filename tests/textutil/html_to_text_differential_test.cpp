// The converter against the one it replaced (kept frozen in reference_html_to_text.cpp): on the
// fuzzer's seeds and on generated pages full of the constructs its rules care about, both must
// give the same text, whole or handed on in pieces.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "html_to_text_fuzz_case.h"
#include "reference_html_to_text.h"
#include "textutil/html_code_table.h"
#include "textutil/html_to_text.h"
#include "textutil/str_helpers.h"

namespace lira {
namespace {

HtmlCodeTable SampleTable() {
  HtmlCodeTable table;
  // The rows reach different paths: ordinary values, an empty value that is stored as a space, a
  // key for a lone ampersand, and a key without its semicolon that shares its name with a built-in
  // reference. Which of the two wins is not asserted here, just that both converters choose alike.
  table.AddText(u"&eacute;=\u00e9\n&hellip;=\u2026\n&ensp;=\n&=and\n&nbsp=_\n");
  return table;
}

// Joins the pieces again so that the result can be compared with the text returned in one go. It
// shows nothing about where the pieces were cut; the PiecesKeepSurrogatePairsWhole test looks at
// that.
std::u16string InPieces(std::u16string_view html, const HtmlToTextOptions& options,
                        const HtmlCodeTable& table, std::size_t pieceChars) {
  std::u16string text;
  HtmlToText(
      html, options, table, [&](std::u16string_view piece) { text += piece; }, pieceChars);
  return text;
}

// The reference's text, then the same from the current converter whole and in pieces.
void ExpectSameText(std::u16string_view html, const HtmlToTextOptions& options,
                    const HtmlCodeTable& table) {
  // The reference runs once per call and serves as the expected text for the four conversions that
  // follow.
  const std::u16string expected = test::ReferenceHtmlToText(html, options, table);
  // A failed ASSERT leaves this helper but not the test that called it. A caller that wants to
  // stop has to ask HasFatalFailure itself.
  ASSERT_EQ(HtmlToText(html, options, table), expected);
  // A size of 1 asks for a handover as often as possible, 7 falls out of step with the constructs
  // in the page, and 4096 matters for large pages, whose text can run over many pieces.
  for (std::size_t pieceChars : {1, 7, 4096}) {
    ASSERT_EQ(InPieces(html, options, table, pieceChars), expected) << pieceChars;
  }
}

// The limits are chosen to cut inside output. A rule is a line of 40 dashes, so with maxLen 37 a
// page that opens with <hr> is cut within it. The last set combines links, limit and body search,
// because the body has to be found before the other two apply to the right text. The separate
// textLimit option is left at its default, as it is checked against the whole text elsewhere.
constexpr HtmlToTextOptions kOptionSets[] = {
    {},
    {.showLinks = true},
    {.bodyOnly = true},
    {.maxLen = 1},
    {.maxLen = 37},
    {.showLinks = true, .maxLen = 200, .bodyOnly = true},
};

TEST(HtmlToTextDifferential, FuzzSeeds) {
  // Counted so that an empty seed folder fails the test instead of passing with nothing compared.
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(HTML_TO_TEXT_SEEDS)) {
    // Binary mode keeps the bytes as stored; line-end translation would change what the fuzz
    // reader sees.
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The seeds are raw fuzzer input, not HTML. Decoding them with the shared reader gives the
    // page, options and table that the fuzzer would use for the same bytes.
    const HtmlToTextFuzzCase c =
        ReadHtmlToTextFuzzCase(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    SCOPED_TRACE(entry.path().filename().string());
    // A seed without its own table gets the sample one. There is no stop after a failure, so one
    // run reports all differing seeds, and the trace above names the file.
    ExpectSameText(c.html, c.options, c.ownTable ? *c.ownTable : SampleTable());
    ++seeds;
  }
  EXPECT_GT(seeds, 0) << "no seeds in " << HTML_TO_TEXT_SEEDS;
}

// Pieces the rules treat specially, with the near misses around them.
const std::u16string_view kFragments[] = {u"text",
                                          u" ",
                                          u"  ",
                                          u"\t",
                                          u"\r\n",
                                          u"\r",
                                          u"\n",
                                          u"\r\r\n",
                                          u"\u00e9\u4e2d",
                                          u"\U0001F600",
                                          u"\"",
                                          u"=",
                                          u";",
                                          u">",
                                          u"<",
                                          u"&",
                                          u"!",
                                          u"-->",
                                          u"<!--",
                                          u"<!",
                                          u"<!x>",
                                          u"<!-- a > b -->",
                                          u"<p>",
                                          u"<P class=x>",
                                          u"</p>",
                                          u"<br>",
                                          u"<BR>",
                                          u"<br/>",
                                          u"<br >",
                                          u"<pre>",
                                          u"</PRE>",
                                          u"</pre >",
                                          u"<hr>",
                                          u"<ol>",
                                          u"<ul>",
                                          u"<li>",
                                          u"</li>",
                                          u"<div>",
                                          u"</tr>",
                                          u"</td>",
                                          u"</TD>",
                                          u"<td>",
                                          u"<table>",
                                          u"<body>",
                                          u"<BODY x>",
                                          u"</body>",
                                          u"</Body>",
                                          u"<title>",
                                          u"<style>",
                                          u"<STYLE type=t>",
                                          u"</style>",
                                          u"</Style>",
                                          u"</style >",
                                          u"<script>",
                                          u"<Script src=\"x\">",
                                          u"</script>",
                                          u"</SCRIPT>",
                                          u"</script",
                                          u"<a href=\"page.html\">",
                                          u"<A HREF=\"x\">",
                                          u"<a href='q'>",
                                          u"<a href=\"#top\">",
                                          u"<a href=\"javascript:f()\">",
                                          u"<a title=\"t\" href=\"u\">",
                                          u"<a name=n>",
                                          u"</a>",
                                          u"<a",
                                          u"&amp;",
                                          u"&AMP",
                                          u"&nbsp;",
                                          u"&nbsp",
                                          u"&lt;",
                                          u"&gt;",
                                          u"&quot;",
                                          u"&middot;",
                                          u"&trade;",
                                          u"&copy;",
                                          u"&eacute;",
                                          u"&EACUTE;",
                                          u"&hellip;",
                                          u"&ensp;",
                                          u"&bogus;",
                                          u"&#65;",
                                          u"&#x42;",
                                          u"&#X43;",
                                          u"&#$44;",
                                          u"&#0x45;",
                                          u"&#0;",
                                          u"&#-5;",
                                          u"&#;",
                                          u"&#x;",
                                          u"&#65601;",
                                          u"&#4294967296;",
                                          u"&#",
                                          u"x=1&y=2",
                                          u"&a=b;"};

// Draws fragments with repetition and joins them without separators, so that neighbours merge into
// new constructs: "&nbsp" followed by ";" becomes a complete reference, and "<a" followed by ">" a
// tag. A fragment that opens a comment, style or script also changes how those after it are read.
std::u16string RandomPage(std::mt19937& rng, std::size_t fragments) {
  // Both bounds of this distribution are inclusive, hence the minus one; without it the pick could
  // run past the array.
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kFragments) - 1);
  std::u16string page;
  for (std::size_t i = 0; i < fragments; ++i) page += kFragments[pick(rng)];
  return page;
}

TEST(HtmlToTextDifferential, GeneratedPages) {
  const HtmlCodeTable table = SampleTable();
  // A fixed seed makes a failure repeatable. The generator's numbers are set by the C++ standard
  // but the distribution's mapping is not, so another standard library may build other pages.
  std::mt19937 rng(20261216);
  // Zero is included, so empty pages are tried as well.
  std::uniform_int_distribution<std::size_t> length(0, 120);
  for (int page = 0; page < 3000; ++page) {
    const std::u16string html = RandomPage(rng, length(rng));
    // Six option sets on 3000 pages make 18000 calls, each with one reference run and four
    // conversions, which is why these pages are kept short.
    for (const HtmlToTextOptions& options : kOptionSets) {
      ExpectSameText(html, options, table);
      // Stops at the first difference. Without this the loops would go on and bury it under
      // thousands of further failures.
      if (HasFatalFailure()) return;
    }
  }
}

TEST(HtmlToTextDifferential, LargeGeneratedPages) {
  const HtmlCodeTable table = SampleTable();
  std::mt19937 rng(7);
  for (int page = 0; page < 4; ++page) {
    // With 100000 fragments the text can be far longer than the 4096-character piece, so handovers
    // also happen deep inside a page. Two option sets on four pages keep the running time in
    // bounds.
    const std::u16string html = RandomPage(rng, 100000);
    ExpectSameText(html, {}, table);
    ExpectSameText(html, {.showLinks = true, .bodyOnly = true}, table);
  }
}

// The body search folds only where it finds a "<", which is right while nothing else folds to it.
TEST(HtmlToTextDifferential, OnlyLessThanFoldsToLessThan) {
  // The counter is wider than a UTF-16 unit on purpose: a char16_t can never exceed 0xFFFF, so it
  // would wrap to zero and the loop would not end.
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    const auto unit = static_cast<char16_t>(c);
    // Comparing the two tests for equality checks both directions: "<" must fold to itself and no
    // other unit may fold to it. If a folding change broke this, the search could skip a place
    // where a body tag starts.
    ASSERT_EQ(UpperCaseUnit(unit) == u'<', unit == u'<') << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace lira
