/*
 * Tests how records move their properties to and from XML through a property table. LoadFromNode
 * and SaveToNode of XmlRecord work from the table that a derived class returns from Properties, so
 * the two sample classes here declare just fields and a table. A parameterised test covers the
 * text rules of each property kind, one value at a time. The remaining tests use a five-property
 * record for the rules about whole elements: order, missing names, exclusions, child elements and
 * unreadable content.
 */
#include "parentlink/wire/rtti_object.h"

#include <gtest/gtest.h>

#include "parentlink/wire/rtti_value_text.h"
#include "parentlink/wire/webmail_config.h"
#include "textutil/encoding.h"
#include "xml_test_support.h"

namespace lira {
namespace {

using testing::AttributeNames;
using testing::Parse;
using testing::Print;

// One property of every kind, each starting away from its default so that "unchanged" shows.
class SampleRecord : public XmlRecord {
 public:
  std::uint32_t Handle = 7;
  std::int32_t Signed = 7;
  std::uint16_t Word = 7;
  std::u16string Text = u"old";
  bool Flag = true;
  PreviewMode Mode = PreviewMode::vmWebMail;
  ShiftFlags Shift{ShiftFlag::ssAlt};

  const PropertyTable& Properties() const override {
    using C = SampleRecord;
    // One static table serves all instances, because it is built from member pointers and a value
    // is reached by passing the record to the entry. The order of the entries is the order in
    // which attributes are written.
    static const PropertyTable table = {
        Published(u"Handle", &C::Handle), Published(u"Signed", &C::Signed),
        Published(u"Word", &C::Word),     Published(u"Text", &C::Text),
        Published(u"Flag", &C::Flag),     Published(u"Mode", &C::Mode),
        Published(u"Shift", &C::Shift),
    };
    return table;
  }
};

// Compares names with case and throws if there is no match, so a mistyped name in a case fails the
// test instead of yielding a wrong entry. The reference points into the record class's static
// table and stays valid after the record is gone.
const PropertyInfo& PropertyNamed(const XmlRecord& o, std::u16string_view name) {
  for (const PropertyInfo& p : o.Properties()) {
    if (p.name == name) return p;
  }
  throw std::logic_error("no such property");
}

// Where the text stands in the element. The difference between an empty attribute and an empty
// child matters: the first clears a string, the second leaves it alone. An enumeration other than
// bool goes to zero either way.
enum class Source { Attribute, Child, EmptyChild };

// One value read and then written again. The two texts often differ, since writing gives a normal
// form: Handle reads "4294967295" and writes "-1", while Word reads "-1" as 65535 and writes
// "65535", which fits a signed 32-bit number. For EmptyChild the text is not used.
struct ValueCase {
  const char* label;
  std::u16string_view property;
  Source source;
  const char* text;
  // Strings are held as UTF-16 text; integers, booleans, enumerations and sets are all held as a
  // 64-bit integer.
  PropertyValue expected;  // the value after reading
  const char* written;     // the text it is then written as
};

// Lets GoogleTest name the case in a failure message.
std::ostream& operator<<(std::ostream& os, const ValueCase& c) { return os << c.label; }

using I = std::int64_t;
// A set's value is a mask with one bit for each member, so "ssShift,ssCtrl" is 1 + 4 = 5. The
// names are written in bit order, whatever order they were read in.
constexpr I kShift = 1 << 0, kAlt = 1 << 1, kCtrl = 1 << 2;

// The value-text rules, read direction and write direction, for every kind.
const ValueCase kValueCases[] = {
    // Integers: written as signed 32-bit, read as 64-bit and truncated to the width.
    {"cardinal_minus_one", u"Handle", Source::Attribute, "-1", I{4294967295}, "-1"},
    {"cardinal_max", u"Handle", Source::Attribute, "4294967295", I{4294967295}, "-1"},
    {"cardinal_2p31", u"Handle", Source::Attribute, "2147483648", I{2147483648}, "-2147483648"},
    {"cardinal_2p32_truncates", u"Handle", Source::Attribute, "4294967296", I{0}, "0"},
    {"cardinal_plus_sign", u"Handle", Source::Attribute, "+12", I{12}, "12"},
    {"cardinal_empty_attr_keeps", u"Handle", Source::Attribute, "", I{7}, "7"},
    {"cardinal_junk_keeps", u"Handle", Source::Attribute, "12a", I{7}, "7"},
    {"cardinal_beyond_int64_keeps", u"Handle", Source::Attribute, "99999999999999999999", I{7},
     "7"},
    {"cardinal_hex_keeps", u"Handle", Source::Attribute, "0x10", I{7}, "7"},
    {"cardinal_child", u"Handle", Source::Child, "42", I{42}, "42"},
    {"cardinal_empty_child_keeps", u"Handle", Source::EmptyChild, "", I{7}, "7"},
    {"integer_negative", u"Signed", Source::Attribute, "-5", I{-5}, "-5"},
    {"integer_wraps", u"Signed", Source::Attribute, "2147483648", I{-2147483648LL}, "-2147483648"},
    {"word_minus_one", u"Word", Source::Attribute, "-1", I{65535}, "65535"},
    {"word_truncates", u"Word", Source::Attribute, "65537", I{1}, "1"},
    // Strings.
    {"string", u"Text", Source::Attribute, "new", std::u16string(u"new"), "new"},
    {"string_empty_attr_clears", u"Text", Source::Attribute, "", std::u16string(), ""},
    {"string_empty_child_keeps", u"Text", Source::EmptyChild, "", std::u16string(u"old"), "old"},
    {"string_child_line_breaks", u"Text", Source::Child, "a\r\nb", std::u16string(u"a\r\nb"),
     "a\r\nb"},
    // Booleans and other enumerations.
    {"bool_True", u"Flag", Source::Attribute, "True", I{1}, "1"},
    {"bool_true", u"Flag", Source::Attribute, "true", I{1}, "1"},
    {"bool_TRUE", u"Flag", Source::Attribute, "TRUE", I{1}, "1"},
    {"bool_one", u"Flag", Source::Attribute, "1", I{1}, "1"},
    {"bool_two_is_true", u"Flag", Source::Attribute, "2", I{1}, "1"},
    {"bool_fAlSe", u"Flag", Source::Attribute, "fAlSe", I{0}, "0"},
    {"bool_other_text_false", u"Flag", Source::Attribute, "yes", I{0}, "0"},
    {"bool_empty_attr_false", u"Flag", Source::Attribute, "", I{0}, "0"},
    {"bool_empty_child_keeps", u"Flag", Source::EmptyChild, "", I{1}, "1"},
    {"enum_number", u"Mode", Source::Attribute, "3", I{3}, "3"},
    {"enum_true_is_one", u"Mode", Source::Attribute, "true", I{1}, "1"},
    {"enum_member_name_is_zero", u"Mode", Source::Attribute, "vmCustom", I{0}, "0"},
    {"enum_truncates_to_byte", u"Mode", Source::Attribute, "-1", I{255}, "255"},
    {"enum_empty_attr_zero", u"Mode", Source::Attribute, "", I{0}, "0"},
    {"enum_empty_child_zero", u"Mode", Source::EmptyChild, "", I{0}, "0"},
    // Sets.
    {"set_names", u"Shift", Source::Attribute, "ssShift,ssCtrl", kShift | kCtrl, "ssShift,ssCtrl"},
    {"set_brackets_blanks_order", u"Shift", Source::Attribute, "[ssCtrl, ssShift]", kShift | kCtrl,
     "ssShift,ssCtrl"},
    {"set_any_case", u"Shift", Source::Attribute, "SSCTRL ssalt", kAlt | kCtrl, "ssAlt,ssCtrl"},
    {"set_empty_attr_clears", u"Shift", Source::Attribute, "", I{0}, ""},
    {"set_empty_brackets_clear", u"Shift", Source::Attribute, "[]", I{0}, ""},
    {"set_unknown_member_keeps", u"Shift", Source::Attribute, "ssShift,ssBogus", kAlt, "ssAlt"},
    {"set_empty_child_keeps", u"Shift", Source::EmptyChild, "", kAlt, "ssAlt"},
    {"set_child", u"Shift", Source::Child, "ssPen", I{1 << 8}, "ssPen"},
};

class ValueTextTest : public ::testing::TestWithParam<ValueCase> {};

// Builds an element with the value in the place the case asks for, loads it into a fresh
// SampleRecord, checks the stored value, and then saves the record to check the text.
TEST_P(ValueTextTest, ReadsAndWritesTheValueText) {
  const ValueCase& c = GetParam();
  const std::string name = ToUtf8(c.property);
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("root");
  switch (c.source) {
    case Source::Attribute:
      root.append_attribute(name.c_str()).set_value(c.text);
      break;
    case Source::Child:
      root.append_child(name.c_str()).text().set(c.text);
      break;
    case Source::EmptyChild:
      root.append_child(name.c_str());
      break;
  }
  SampleRecord sample;
  // True even for cases with junk such as "12a": a value that cannot be read leaves its property
  // as it was and does not fail the load.
  ASSERT_TRUE(sample.LoadFromNode(root));
  const PropertyInfo& prop = PropertyNamed(sample, c.property);
  EXPECT_EQ(prop.get(sample), c.expected);

  // Saving goes to a second, empty document. In the first one a case with a child element would
  // have its value written into that child and not into an attribute.
  pugi::xml_document out;
  pugi::xml_node written = out.append_child("root");
  sample.SaveToNode(written);
  EXPECT_STREQ(written.attribute(name.c_str()).value(), c.written);
}

// The label becomes part of the test name, so it must be unique and consist of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(AllKinds, ValueTextTest, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The record of the worked example: five properties of different kinds.
class ExampleRecord : public XmlRecord {
 public:
  BrowserAction DoAction = BrowserAction::baNone;
  std::u16string Url;
  bool ExecuteScripts = false;
  std::uint32_t ParentWindow = 0;
  ShiftFlags KeyShift;

  const PropertyTable& Properties() const override {
    using C = ExampleRecord;
    static const PropertyTable table = {
        Published(u"DoAction", &C::DoAction),
        Published(u"Url", &C::Url),
        Published(u"ExecuteScripts", &C::ExecuteScripts),
        Published(u"ParentWindow", &C::ParentWindow),
        Published(u"KeyShift", &C::KeyShift),
    };
    return table;
  }
};

// Sets each property away from its default, so the same record serves as data to write and as a
// witness that a load changed nothing. Each call returns a separate copy.
ExampleRecord FilledExample() {
  ExampleRecord e;
  e.DoAction = BrowserAction::baStateChanged;
  e.Url = u"about:blank";
  e.ExecuteScripts = true;
  e.ParentWindow = 4294967295u;
  e.KeyShift = {ShiftFlag::ssShift, ShiftFlag::ssCtrl};
  return e;
}

TEST(RttiObjectTest, ExampleWritesFiveAttributesInDeclarationOrder) {
  pugi::xml_document doc;
  pugi::xml_node root = Parse(doc, "<root/>");
  FilledExample().SaveToNode(root);
  // DoAction appears as its number and the handle as signed, so 4294967295 is "-1".
  EXPECT_EQ(Print(root),
            R"(<root DoAction="10" Url="about:blank" ExecuteScripts="1" ParentWindow="-1" )"
            R"(KeyShift="ssShift,ssCtrl"/>)");

  ExampleRecord back;
  ASSERT_TRUE(back.LoadFromNode(root));
  EXPECT_EQ(back.DoAction, BrowserAction::baStateChanged);
  EXPECT_EQ(back.Url, u"about:blank");
  EXPECT_TRUE(back.ExecuteScripts);
  EXPECT_EQ(back.ParentWindow, 4294967295u);
  EXPECT_EQ(back.KeyShift, FilledExample().KeyShift);
}

// Loading updates a record and does not reset it first: a property without an attribute or child
// keeps its current value.
TEST(RttiObjectTest, MissingPropertiesKeepTheirValues) {
  pugi::xml_document doc;
  ExampleRecord e = FilledExample();
  ASSERT_TRUE(e.LoadFromNode(Parse(doc, R"(<root DoAction="3"/>)")));
  EXPECT_EQ(e.DoAction, BrowserAction::baStop);
  EXPECT_EQ(e.Url, u"about:blank");
  EXPECT_TRUE(e.ExecuteScripts);

  ExampleRecord untouched = FilledExample();
  // An element with nothing to read still counts as loaded.
  ASSERT_TRUE(untouched.LoadFromNode(Parse(doc, "<root/>")));
  EXPECT_EQ(untouched.DoAction, BrowserAction::baStateChanged);
  EXPECT_EQ(untouched.ParentWindow, 4294967295u);
}

TEST(RttiObjectTest, ChildElementBeatsAttribute) {
  pugi::xml_document doc;
  pugi::xml_node root = Parse(doc, R"(<root Url="attr"><Url>child</Url></root>)");
  ExampleRecord e;
  e.LoadFromNode(root);
  EXPECT_EQ(e.Url, u"child");

  // Saving has to follow the same precedence as loading. If the new value went to the attribute,
  // the next load would still find the old text in the child. The attribute keeps its stale text.
  e.Url = u"new";
  e.SaveToNode(root);
  EXPECT_STREQ(root.child("Url").text().get(), "new");
  EXPECT_STREQ(root.attribute("Url").value(), "attr");
}

// XML names must match exactly, unlike the names in an exclusion list, which match in any case.
TEST(RttiObjectTest, NamesCompareWithCase) {
  pugi::xml_document doc;
  ExampleRecord e;
  e.LoadFromNode(Parse(doc, R"(<root url="x" doaction="5"/>)"));
  EXPECT_EQ(e.Url, u"");
  EXPECT_EQ(e.DoAction, BrowserAction::baNone);
}

// An excluded property is skipped in both directions, and the remaining ones keep their
// declaration order.
TEST(RttiObjectTest, ExcludedNamesInAnyCaseAreNeitherWrittenNorRead) {
  constexpr std::u16string_view exclude[] = {u"url", u"DOACTION", u"keyShift"};
  pugi::xml_document doc;
  pugi::xml_node root = Parse(doc, "<root/>");
  FilledExample().SaveToNode(root, exclude);
  EXPECT_EQ(AttributeNames(root), (std::vector<std::string>{"ExecuteScripts", "ParentWindow"}));

  ExampleRecord e;
  e.LoadFromNode(Parse(doc, R"(<root DoAction="7" Url="x" KeyShift="ssPen" ParentWindow="9"/>)"),
                 exclude);
  EXPECT_EQ(e.DoAction, BrowserAction::baNone);
  EXPECT_EQ(e.Url, u"");
  EXPECT_EQ(e.KeyShift, ShiftFlags{});
  // Read although the names around it are excluded.
  EXPECT_EQ(e.ParentWindow, 9u);
}

// An element between pieces of text makes Url unreadable. The load still returns true, Url keeps
// its value, and ParentWindow, which comes after it in the table, is read as usual.
TEST(RttiObjectTest, MixedContentFailsOnlyThatProperty) {
  pugi::xml_document doc;
  pugi::xml_node root =
      Parse(doc, R"(<root DoAction="8" ParentWindow="5"><Url>a<b/>c</Url></root>)");
  ExampleRecord e;
  e.Url = u"kept";
  EXPECT_TRUE(e.LoadFromNode(root));
  EXPECT_EQ(e.Url, u"kept");
  EXPECT_EQ(e.DoAction, BrowserAction::baSetZoom);
  EXPECT_EQ(e.ParentWindow, 5u);

  // Saving leaves the mixed content as it is instead of overwriting it. The other properties are
  // still written: DoAction changes from 8 to 10, and KeyShift is added as a new attribute.
  FilledExample().SaveToNode(root);
  EXPECT_EQ(Print(root.child("Url")), "<Url>a<b/>c</Url>");
  EXPECT_STREQ(root.attribute("DoAction").value(), "10");
  EXPECT_STREQ(root.attribute("KeyShift").value(), "ssShift,ssCtrl");
}

// A null node is allowed in both calls: saving does nothing and loading returns false.
TEST(RttiObjectTest, NullElementAndClassWithoutProperties) {
  ExampleRecord e = FilledExample();
  e.SaveToNode(pugi::xml_node());
  EXPECT_FALSE(e.LoadFromNode(pugi::xml_node()));

  pugi::xml_document doc;
  // The base class can be used by itself and has no properties. Loading then returns false even
  // for a real element, and saving adds nothing to it.
  XmlRecord plain;
  EXPECT_FALSE(plain.LoadFromNode(Parse(doc, R"(<root a="1"/>)")));
  plain.SaveToNode(doc.document_element());
  EXPECT_EQ(Print(doc.document_element()), R"(<root a="1"/>)");
}

}  // namespace
}  // namespace lira
