/*
 * Exercises looking up, reading and writing values in small pugixml trees by name or
 * slash-separated path. The reads share one fallback rule: a missing or empty value gives the
 * caller's default, whereas an element that holds child elements raises XmlContentError. Node
 * handles point into the document that Parse fills, so that document has to outlive them.
 */
#include "parentlink/wire/rtti_xml.h"

#include <gtest/gtest.h>

#include "xml_test_support.h"

namespace lira {
namespace {

using testing::Parse;
using testing::Print;

constexpr const char* kTree = R"(<root><a><b id="1"/><b id="2"/></a><c/></root>)";

TEST(FindNodeByPathTest, FollowsNamesSplitAtEitherSlash) {
  pugi::xml_document doc;
  pugi::xml_node root = Parse(doc, kTree);
  // Empty path components are skipped, so an empty path gives the start node itself and extra
  // slashes change nothing.
  EXPECT_EQ(FindNodeByPath(root, u""), root);
  EXPECT_EQ(FindNodeByPath(root, u"a"), root.child("a"));
  // Two b elements match; the first in document order wins.
  EXPECT_STREQ(FindNodeByPath(root, u"a/b").attribute("id").value(), "1");
  EXPECT_EQ(FindNodeByPath(root, u"a\\b"), FindNodeByPath(root, u"a/b"));
  EXPECT_EQ(FindNodeByPath(root, u"//a///b/"), FindNodeByPath(root, u"a/b"));
  EXPECT_FALSE(FindNodeByPath(root, u"a/x"));
  EXPECT_FALSE(FindNodeByPath(root, u"A"));
  EXPECT_FALSE(FindNodeByPath(pugi::xml_node(), u""));
}

TEST(ReadValueTest, ChildThenAttributeThenDefault) {
  pugi::xml_document doc;
  pugi::xml_node root = Parse(
      doc,
      R"(<root n="attr" e="" both="attr"><both>child</both><blank/><p><q>deep</q></p></root>)");
  EXPECT_EQ(ReadNamedValue(root, u"n", u"d"), u"attr");
  EXPECT_EQ(ReadNamedValue(root, u"both", u"d"), u"child");
  // An empty attribute and an empty element both count as no value.
  EXPECT_EQ(ReadNamedValue(root, u"e", u"d"), u"d");
  EXPECT_EQ(ReadNamedValue(root, u"blank", u"d"), u"d");
  EXPECT_EQ(ReadNamedValue(root, u"missing", u"d"), u"d");
  EXPECT_EQ(ReadPathValue(root, u"p/q", u"d"), u"deep");
  EXPECT_EQ(ReadPathValue(root, u"blank", u"d"), u"d");
  EXPECT_EQ(ReadPathValue(root, u"p/x", u"d"), u"d");
  // The element exists but holds an element instead of text, which is an error and not a case for
  // the default.
  EXPECT_THROW(ReadPathValue(root, u"p", u"d"), XmlContentError);
}

TEST(WriteNamedValueTest, LineBreaksGoIntoElementText) {
  pugi::xml_document doc;
  pugi::xml_node root = Parse(doc, "<root/>");
  WriteNamedValue(root, u"flag", u"0");
  // XML readers turn a literal line break in an attribute into a space, so this value needs an
  // element.
  WriteNamedValue(root, u"script", u"one\r\ntwo");
  EXPECT_EQ(Print(root), "<root flag=\"0\"><script>one\r\ntwo</script></root>");

  // Once the child element exists, later values stay in it, even those that would fit an
  // attribute.
  WriteNamedValue(root, u"script", u"single");
  EXPECT_EQ(Print(root), "<root flag=\"0\"><script>single</script></root>");
}

TEST(ElementValueTest, OneTextOrNothing) {
  pugi::xml_document doc;
  pugi::xml_node root = Parse(doc, "<root><t>x</t><d><![CDATA[<p>]]></d><e/><m>a<b/></m></root>");
  EXPECT_EQ(ElementValue(root.child("t")), u"x");
  EXPECT_EQ(ElementValue(root.child("d")), u"<p>");
  EXPECT_EQ(ElementValue(root.child("e")), std::nullopt);
  EXPECT_THROW(ElementValue(root.child("m")), XmlContentError);
  EXPECT_THROW(SetElementValue(root.child("m"), u"y"), XmlContentError);

  // Replacing the text keeps the kind of node: character data stays character data.
  SetElementValue(root.child("d"), u"new");
  SetElementValue(root.child("e"), u"filled");
  EXPECT_EQ(Print(root.child("d")), "<d><![CDATA[new]]></d>");
  EXPECT_EQ(Print(root.child("e")), "<e>filled</e>");
}

}  // namespace
}  // namespace lira
