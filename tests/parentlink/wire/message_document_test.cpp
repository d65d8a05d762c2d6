/*
 * Pins down the text form of messages in both directions. LoadMessageDocument takes UTF-8 text and
 * fills an action record and, if the caller passes one, a configuration record; its result tells
 * success apart from the presence of a configuration. WriteReport turns an action record into
 * UTF-16 text, which the round-trip tests convert to UTF-8 and load again. Records start at their
 * defaults or at marked values, so a field that was not read shows as unchanged.
 */
#include "parentlink/wire/message_document.h"

#include <gtest/gtest.h>

#include "textutil/encoding.h"

namespace lira {
namespace {

// The text reaches the loader as UTF-8 although its declaration says UTF-16, so the declared
// encoding must not decide how the bytes are read. The root is called msg here and root elsewhere;
// both are accepted.
TEST(LoadMessageDocumentTest, ReadsActionAndConfigItem) {
  const std::u16string xml =
      u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
      u"<msg DoAction=\"19\" DirectHTMLIsCoded=\"0\" Url=\"about:blank\">"
      u"<ConfigItem ViewMode=\"1\" ParentWindow=\"-1\" Script=\"x\"/>"
      u"<DirectHTML><![CDATA[<p>\u4E2D</p>]]></DirectHTML></msg>";
  ActionRecord action;
  ConfigRecord config;
  // The document has no Email, so this value must survive the load.
  config.Email = u"kept";
  const MessageLoadResult r = LoadMessageDocument(ToUtf8(xml), action, &config);
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.hadConfig);
  EXPECT_EQ(action.DoAction, BrowserAction::baDisplayHTML);
  EXPECT_EQ(action.DirectHTML, "<p>\u4E2D</p>");
  EXPECT_EQ(action.Url, u"about:blank");
  EXPECT_EQ(config.ViewMode, PreviewMode::vmPreview);
  // The attribute text "-1" wraps to the largest unsigned 32-bit value.
  EXPECT_EQ(config.ParentWindow, 4294967295u);
  EXPECT_EQ(config.Email, u"kept");
}

TEST(LoadMessageDocumentTest, ConfigurationOnlyWhenAskedAndPresent) {
  const std::u16string xml = u"<root DoAction=\"0\"><ConfigItem Email=\"a@b\"/></root>";
  ActionRecord action;
  ConfigRecord config;
  // A null configuration is a valid request for the action alone: hadConfig stays false although
  // the element is there.
  EXPECT_FALSE(LoadMessageDocument(ToUtf8(xml), action, nullptr).hadConfig);

  // A missing ConfigItem is no error, so ok and hadConfig have to be checked separately.
  const MessageLoadResult none = LoadMessageDocument("<root DoAction=\"7\"/>", action, &config);
  EXPECT_TRUE(none.ok);
  EXPECT_FALSE(none.hadConfig);
  EXPECT_EQ(config.Email, u"");

  EXPECT_TRUE(LoadMessageDocument(ToUtf8(xml), action, &config).hadConfig);
  EXPECT_EQ(config.Email, u"a@b");
}

TEST(LoadMessageDocumentTest, ByteOrderMarkBeforeTheDocumentIsSkipped) {
  ActionRecord action;
  EXPECT_TRUE(LoadMessageDocument("\xEF\xBB\xBF<root DoAction=\"7\"/>", action, nullptr).ok);
  EXPECT_EQ(action.DoAction, BrowserAction::baNavigate);
}

// Covers empty text, a cut-off tag, text without markup, two top-level elements and a wrong end
// tag. DoAction must stay baNone even where a readable "7" comes before the error, so nothing may
// be stored before the whole text has parsed.
TEST(LoadMessageDocumentTest, BadTextReadsNothing) {
  const std::u16string bad[] = {u"", u"<root DoAction=\"7\"", u"no xml", u"<a DoAction=\"7\"/><b/>",
                                u"<root DoAction=\"7\"></wrong>"};
  for (const std::u16string& xml : bad) {
    ActionRecord action;
    EXPECT_FALSE(LoadMessageDocument(ToUtf8(xml), action, nullptr).ok);
    EXPECT_EQ(action.DoAction, BrowserAction::baNone);
  }
}

// An element inside DirectHTML makes its content unreadable and fails the load. The action's Url
// is filled by then, but the configuration is not, although ConfigItem stands first in the text:
// the action is read before the configuration. After a failure the action record may therefore be
// partly filled.
TEST(LoadMessageDocumentTest, BadHtmlContentStopsBeforeTheConfiguration) {
  const std::u16string xml =
      u"<root DoAction=\"19\" Url=\"u\"><ConfigItem Email=\"a@b\"/>"
      u"<DirectHTML>a<i/>b</DirectHTML></root>";
  ActionRecord action;
  ConfigRecord config;
  const MessageLoadResult r = LoadMessageDocument(ToUtf8(xml), action, &config);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(action.Url, u"u");
  EXPECT_EQ(config.Email, u"");
}

// A standard XML reader turns CR LF into a single LF; here both characters must reach the script.
// Script comes from a child element this time, not from an attribute.
TEST(LoadMessageDocumentTest, LineBreaksInElementTextSurvive) {
  ActionRecord action;
  ConfigRecord config;
  LoadMessageDocument("<root><ConfigItem><Script>a\r\nb</Script></ConfigItem></root>", action,
                      &config);
  EXPECT_EQ(config.Script, u"a\r\nb");
}

// Zero and empty values are written too. The handle is printed as signed 32-bit: 0x80000001 is
// 2147483649, and less 4294967296 that gives -2147483647. Line breaks become character references
// because an XML reader would turn bare ones in an attribute into blanks.
TEST(WriteReportTest, TwentyOneAttributesInDeclarationOrder) {
  ActionRecord action;
  action.DoAction = BrowserAction::baHintStr;
  action.IPCHandle = 0x80000001u;
  action.HintStr = u"https://example.org/?a=1&b=\"2\"";
  action.DragDropFiles = u"/tmp/a\r\n/tmp/b\r\n";
  EXPECT_EQ(WriteReport(action),
            u"<root CanPrior=\"0\" CanNext=\"0\" CanStop=\"0\" CanRefresh=\"0\" CanHome=\"0\" "
            u"DoAction=\"18\" ZoomPercent=\"0\" Url=\"\" SelectedHtml=\"\" HighlightText=\"\" "
            u"KeyCode=\"0\" KeyShift=\"\" ParentHandle=\"0\" RetrDumpMsgWinHandle=\"0\" "
            u"IPCHandle=\"-2147483647\" MailTo=\"\" "
            u"DragDropFiles=\"/tmp/a&#13;&#10;/tmp/b&#13;&#10;\" UrlToNavigate=\"\" "
            u"HintStr=\"https://example.org/?a=1&amp;b=&quot;2&quot;\" CallbackAction=\"\" "
            u"CallbackParams=\"\"/>");
}

TEST(WriteReportTest, ReportReadsBackIntoTheSameValues) {
  ActionRecord sent;
  sent.DoAction = BrowserAction::baCallback;
  // Goes out as "-1" and has to come back as the same unsigned value.
  sent.IPCHandle = 4294967295u;
  sent.CallbackAction = u"\u4E2D&<>";
  sent.DragDropFiles = u"/a\r\n/b\r\n";
  const std::optional<std::u16string> text = WriteReport(sent);
  ASSERT_TRUE(text);
  ActionRecord got;
  ASSERT_TRUE(LoadMessageDocument(ToUtf8(*text), got, nullptr).ok);
  EXPECT_EQ(got.DoAction, sent.DoAction);
  EXPECT_EQ(got.IPCHandle, sent.IPCHandle);
  EXPECT_EQ(got.CallbackAction, sent.CallbackAction);
  EXPECT_EQ(got.DragDropFiles, sent.DragDropFiles);
}

// The sequence "]]>" would end a CDATA section, so HTML containing it needs another path than the
// raw one. The third case has both "]]>" and a character outside ANSI and comes back with U+FEFF
// in front; the first has such a character without "]]>" and gains no mark.
TEST(WriteReportTest, DisplayHtmlSurvivesTheTextOnEitherPath) {
  const std::u16string raw = u"<p>a\r\nb\tc \u4E2D</p>\r\n";
  const std::u16string coded = u"<p>a\r\n]]>b</p>\r\n";
  const std::u16string codedOutsideAnsi = u"<p>]]>\u4E2D\r\n</p>";
  const std::pair<std::u16string, std::u16string> cases[] = {
      {raw, raw}, {coded, coded}, {codedOutsideAnsi, u"\uFEFF" + codedOutsideAnsi}};
  for (const auto& [html, expected] : cases) {
    ActionRecord sent;
    sent.DoAction = BrowserAction::baDisplayHTML;
    sent.DirectHTML = ToUtf8(html);
    ActionRecord got;
    ASSERT_TRUE(LoadMessageDocument(ToUtf8(WriteReport(sent).value()), got, nullptr).ok);
    EXPECT_EQ(FromUtf8(got.DirectHTML), expected);
  }
}

}  // namespace
}  // namespace lira
