/*
 * Exercises how configuration and action records travel as XML, above all the HTML that an action
 * carries. SaveToNode stores that HTML raw in one character-data section or Base64-coded, and
 * DirectHTMLIsCoded tells LoadFromNode which of the two to undo. Most HTML cases start from
 * Display and go through RoundTrip, where a fresh action shows just what the XML held. The coded
 * results rely on 1252 being the ANSI code page, so that setting has to be in place before the
 * tests run.
 */
#include "parentlink/wire/webmail_config.h"

#include <gtest/gtest.h>

#include "parentlink/wire/rtti_xml.h"
#include "parentlink/wire/webmail_config_base64.h"
#include "textutil/encoding.h"
#include "xml_test_support.h"

namespace lira {
namespace {

using testing::AttributeNames;
using testing::Parse;
using testing::Print;

// The field holds UTF-8 bytes, hence the conversion. The action kind matters as well, because
// saving under another kind such as baHintStr drops the HTML.
ActionRecord Display(std::u16string html) {
  ActionRecord a;
  a.DoAction = BrowserAction::baDisplayHTML;
  a.DirectHTML = ToUtf8(html);
  return a;
}

// Writes the action into "<root/>" and reads it back into a fresh action.
std::u16string RoundTrip(const ActionRecord& action, pugi::xml_document& doc) {
  // Loading resets the document, so node handles taken from it before this call are no longer
  // valid.
  pugi::xml_node root = Parse(doc, "<root/>");
  action.SaveToNode(root);
  ActionRecord back;
  back.LoadFromNode(root);
  return FromUtf8(back.DirectHTML);
}

TEST(WebMailRecordsTest, PropertyTablesInDeclarationOrder) {
  const std::vector<std::string> config = {"ViewMode",
                                           "WebSite",
                                           "Name",
                                           "Host",
                                           "LoginType",
                                           "LoginURL",
                                           "Script",
                                           "Email",
                                           "Password",
                                           "ParentWindow",
                                           "RetrDumpMsgWinHandle",
                                           "IPCHandle",
                                           "Domain",
                                           "ExecuteScripts",
                                           "HttpBrowserExtName",
                                           "TranslationURL",
                                           "UserGuid",
                                           "MailID",
                                           "ActionTitle_Info",
                                           "ActionTitle_OpenWithBrowser",
                                           "ActionTitle_OpenAgain",
                                           "TempDirectory",
                                           "RemoteContent"};
  pugi::xml_document doc;
  pugi::xml_node root = Parse(doc, "<ConfigItem/>");
  // A default record still writes its whole set of attributes, so unset values are not left out.
  ConfigRecord().SaveToNode(root);
  EXPECT_EQ(AttributeNames(root), config);
  EXPECT_EQ(EnumNames(BrowserAction{}).size(), 23u);
  // Positions are the numbers used on the wire: an insertion ahead of baCallback would move it
  // from 21 to 22.
  EXPECT_EQ(EnumNames(BrowserAction{})[21], u"baCallback");
  EXPECT_EQ(EnumNames(BrowserAction{})[22], u"baRemoteContentBlocked");
}

TEST(WebMailRecordsTest, ConfigItemReadsItsProperties) {
  pugi::xml_document doc;
  pugi::xml_node item =
      Parse(doc, R"(<ConfigItem ViewMode="1" ExecuteScripts="True" IPCHandle="-2" )"
                 R"(MailID="-3" LoginURL="https://example.org/"/>)");
  ConfigRecord c;
  // Set beforehand because the element has no Email attribute: loading must leave such a field as
  // it was.
  c.Email = u"kept@example.org";
  ASSERT_TRUE(c.LoadFromNode(item));
  EXPECT_EQ(c.ViewMode, PreviewMode::vmPreview);
  EXPECT_TRUE(c.ExecuteScripts);
  // The negative text wraps modulo 2^32: 4294967296 - 2 = 4294967294. MailID is signed and keeps
  // its -3.
  EXPECT_EQ(c.IPCHandle, 4294967294u);
  EXPECT_EQ(c.MailID, -3);
  EXPECT_EQ(c.LoginURL, u"https://example.org/");
  EXPECT_EQ(c.Email, u"kept@example.org");
}

TEST(DirectHtmlTest, RawPathKeepsAnyCharacter) {
  const std::u16string html = u"<p>Grüße \u4E2D\u6587 \U0001F600 & <b>x</b>\r\n</p>";
  pugi::xml_document doc;
  pugi::xml_node root = Parse(doc, "<root/>");
  Display(html).SaveToNode(root);
  EXPECT_STREQ(root.attribute("DirectHTMLIsCoded").value(), "0");
  pugi::xml_node element = root.child("DirectHTML");
  ASSERT_EQ(element.first_child().type(), pugi::node_cdata);
  // The whole text has to sit in a single section, with no further sibling.
  EXPECT_FALSE(element.first_child().next_sibling());
  EXPECT_EQ(RoundTrip(Display(html), doc), html);
}

// HTML that one character-data section cannot carry unchanged goes Base64-coded.
struct EncodedCase {
  const char* label;
  std::u16string html;
  // Equals html unless the text had to go as UTF-8: then U+FEFF stands in front, and an unpaired
  // surrogate has become U+FFFD.
  std::u16string readBack;
};

// GoogleTest prints parameters with this operator, so a failure shows the label instead of control
// characters.
std::ostream& operator<<(std::ostream& os, const EncodedCase& c) { return os << c.label; }

const EncodedCase kEncodedCases[] = {
    {"end_marker", u"<script>a[b[0]]>c</script>", u"<script>a[b[0]]>c</script>"},
    {"end_marker_ansi_letters", u"]]> café", u"]]> café"},
    {"control_character", u"a\u0001b", u"a\u0001b"},
    {"nul_character", std::u16string(u"a\0b", 3), std::u16string(u"a\0b", 3)},
    {"unpaired_surrogate", std::u16string(u"a") + char16_t(0xD800) + u"]]>", u"\uFEFFa\uFFFD]]>"},
    // Outside the ANSI code page: sent as UTF-8 with its mark, which the reader keeps.
    {"end_marker_outside_ansi", u"]]> \u4E2D\u6587", u"\uFEFF]]> \u4E2D\u6587"},
};

class EncodedPathTest : public ::testing::TestWithParam<EncodedCase> {};

TEST_P(EncodedPathTest, TakesTheBase64Path) {
  const EncodedCase& c = GetParam();
  pugi::xml_document doc;
  pugi::xml_node root = Parse(doc, "<root/>");
  Display(c.html).SaveToNode(root);
  EXPECT_STREQ(root.attribute("DirectHTMLIsCoded").value(), "1");
  EXPECT_EQ(root.child("DirectHTML").first_child().type(), pugi::node_cdata);
  EXPECT_EQ(RoundTrip(Display(c.html), doc), c.readBack);
}

// The labels become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(DirectHtml, EncodedPathTest, ::testing::ValuesIn(kEncodedCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(DirectHtmlTest, MalformedUtf8TakesTheBase64Path) {
  ActionRecord a;
  a.DoAction = BrowserAction::baDisplayHTML;
  // The literal is split because a hex escape takes in all hex digits that follow, and b is one of
  // them.
  a.DirectHTML =
      "a\xFF"
      "b";
  pugi::xml_document doc;
  pugi::xml_node root = Parse(doc, "<root/>");
  a.SaveToNode(root);
  // The byte FF cannot occur in UTF-8, so the raw path is ruled out. It reads back as U+FFFD,
  // which the ANSI page lacks, hence the leading mark.
  EXPECT_STREQ(root.attribute("DirectHTMLIsCoded").value(), "1");
  EXPECT_EQ(RoundTrip(a, doc), u"\uFEFFa\uFFFDb");
}

TEST(DirectHtmlTest, Base64LinesEndAfterEvery76Characters) {
  // 57 bytes give exactly one line of 76 characters.
  const std::u16string line(57, u'a');
  const std::u16string one = EncodeDirectHtml(line);
  // 76 characters plus CR LF: a full line gets its break even when nothing follows.
  ASSERT_EQ(one.size(), 78u);
  std::u16string aaa;
  // Three bytes 61 61 61 code to YWFh, and 57 / 3 = 19 such groups fill the line.
  for (int i = 0; i < 19; ++i) aaa += u"YWFh";
  EXPECT_EQ(one.substr(0, 76), aaa);
  EXPECT_EQ(one.substr(76), u"\r\n");
  const std::u16string two = EncodeDirectHtml(line + line + u"é");
  // Two full lines take 78 characters each, and the short last line of 4 gets no break. The second
  // break therefore sits at 78 + 76 = 154 and the rest starts at 156.
  EXPECT_EQ(two.size(), 78u + 78u + 4u);
  EXPECT_EQ(two.substr(76, 2), u"\r\n");
  EXPECT_EQ(two.substr(154, 2), u"\r\n");
  EXPECT_EQ(two.substr(156), u"6Q==");  // "é" is the one ANSI byte E9
}

// The leading bytes choose UTF-8 or UTF-16 little-endian, and without a mark the ANSI page
// applies. The mark stays in the result as U+FEFF, and a trailing line break is ignored.
TEST(DirectHtmlTest, ByteOrderMarkSelectsTheDecoding) {
  EXPECT_EQ(DecodeDirectHtml(u"77u/QQ=="), u"\uFEFFA");  // EF BB BF 41
  EXPECT_EQ(DecodeDirectHtml(u"//5BAA=="), u"\uFEFFA");  // FF FE 41 00
  EXPECT_EQ(DecodeDirectHtml(u"6Q==\r\n"), u"é");        // E9 as ANSI
}

TEST(DirectHtmlTest, EmptyHtmlWritesNeitherElementNorFlag) {
  pugi::xml_document doc;
  pugi::xml_node root = Parse(doc, "<root/>");
  Display(u"").SaveToNode(root);
  EXPECT_FALSE(root.child("DirectHTML"));
  EXPECT_FALSE(root.attribute("DirectHTMLIsCoded"));
}

TEST(DirectHtmlTest, WritingTwiceLeavesOneElement) {
  pugi::xml_document doc;
  pugi::xml_node root = Parse(doc, "<root/>");
  Display(u"<p>1</p>").SaveToNode(root);
  // The second save has to replace the element: with an appended one, a lookup by name would still
  // find the old HTML first.
  Display(u"<p>2</p>").SaveToNode(root);
  EXPECT_EQ(Print(root.child("DirectHTML")), "<DirectHTML><![CDATA[<p>2</p>]]></DirectHTML>");
  EXPECT_FALSE(root.child("DirectHTML").next_sibling("DirectHTML"));

  ActionRecord other = Display(u"<p>3</p>");
  // The HTML field is still filled, but this kind does not carry it, so saving also removes the
  // element left by the earlier action.
  other.DoAction = BrowserAction::baHintStr;
  other.SaveToNode(root);
  EXPECT_FALSE(root.child("DirectHTML"));
}

TEST(DirectHtmlTest, OtherActionsLeaveDirectHtmlUntouched) {
  pugi::xml_document doc;
  ActionRecord a = Display(u"before");
  // 7 is baNavigate. For this kind the element is ignored, and the field is not cleared either.
  a.LoadFromNode(
      Parse(doc, R"(<root DoAction="7"><DirectHTML><![CDATA[new]]></DirectHTML></root>)"));
  EXPECT_EQ(a.DoAction, BrowserAction::baNavigate);
  EXPECT_EQ(a.DirectHTML, "before");
}

TEST(DirectHtmlTest, MissingElementGivesEmptyHtml) {
  pugi::xml_document doc;
  ActionRecord a = Display(u"before");
  // For this kind a missing element means empty HTML, so the old text must not survive the load.
  a.LoadFromNode(Parse(doc, R"(<root DoAction="19"/>)"));
  EXPECT_EQ(a.DirectHTML, "");
}

TEST(DirectHtmlTest, CodedFlagAsChildElementIsHonoured) {
  pugi::xml_document doc;
  ActionRecord a;
  // The flag follows the rule for named values, where a child element outranks an attribute: 1
  // beats 0. The text then decodes in groups: PGI+ is "<b>", aGk8 is "hi<" and L2I+ is "/b>".
  a.LoadFromNode(Parse(doc,
                       "<root DoAction=\"19\" DirectHTMLIsCoded=\"0\"><DirectHTMLIsCoded>1"
                       "</DirectHTMLIsCoded><DirectHTML>PGI+aGk8L2I+\r\n</DirectHTML></root>"));
  EXPECT_EQ(a.DirectHTML, "<b>hi</b>");
}

TEST(DirectHtmlTest, OnlyTheExactFlagOneDecodes) {
  pugi::xml_document doc;
  ActionRecord a;
  // The leading space is neither trimmed nor parsed away, so the flag does not count as set and
  // the text is taken literally.
  a.LoadFromNode(Parse(
      doc, R"(<root DoAction="19" DirectHTMLIsCoded=" 1"><DirectHTML>PGI+</DirectHTML></root>)"));
  EXPECT_EQ(a.DirectHTML, "PGI+");
}

TEST(DirectHtmlTest, MixedContentReachesTheCaller) {
  pugi::xml_document doc;
  ActionRecord a;
  EXPECT_THROW(a.LoadFromNode(Parse(
                   doc, R"(<root DoAction="19" Url="u"><DirectHTML>a<b/></DirectHTML></root>)")),
               XmlContentError);
  // Url was read before the HTML raised the error, so a failed load leaves the record partly
  // filled.
  EXPECT_EQ(a.Url, u"u");
}

}  // namespace
}  // namespace lira
