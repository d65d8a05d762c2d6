/*
 * Follows a table of HTML character references from a single "key=value" line, through whole texts
 * and files in several encodings, to the search for the file itself. AddLine and AddText fill an
 * HtmlCodeTable that Find then reads, and AddCodeTableFile does the same from disk. The search
 * takes its file check as a function, so its order is tested without touching the disk. The ANSI
 * code page is set through the environment during static initialization, because files without a
 * mark depend on it.
 */
#include "textutil/html_code_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "support/temp_folder.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

// Table files without a byte-order mark are read in the ANSI code page; fix it for the tests.
const bool kAnsiIs1252 = setenv("LIRA_ANSI_CODEPAGE", "1252", 1) == 0;

// Builds the bytes by hand so that the expected file content does not depend on the encoder in the
// library. U+20AC becomes 20 AC in big-endian order and AC 20 in little-endian order. No mark is
// added; the callers put it in front.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
  std::string bytes;
  for (char16_t c : text) {
    char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    bytes += bigEndian ? hi : lo;
    bytes += bigEndian ? lo : hi;
  }
  return bytes;
}

std::u16string ValueOf(const HtmlCodeTable& table, const std::u16string& key) {
  const std::u16string* value = table.Find(key);
  // Find gives null for an unknown key. The marker text turns that into a readable mismatch
  // instead of a null dereference.
  return value ? *value : u"<missing>";
}

struct LineCase {
  const char* name;
  std::u16string line;
  std::u16string key;
  std::u16string value;  // empty: the line adds nothing
};

// GoogleTest finds this overload by argument type and shows the case's name instead of a dump of
// its contents.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class CodeTableLines : public testing::TestWithParam<LineCase> {};

TEST_P(CodeTableLines, AddsLine) {
  const LineCase& c = GetParam();
  HtmlCodeTable table;
  // In the Trimmed row the U+0001 before the equals sign goes along with the blanks, so trimming
  // covers control characters too, while the blank inside "x y" stays.
  table.AddLine(c.line);
  // An empty expected value can safely mean "nothing added", because a line such as "&ensp;="
  // stores a single space and not an empty string.
  if (c.value.empty()) {
    EXPECT_EQ(table.Size(), 0u);
  } else {
    EXPECT_EQ(table.Size(), 1u);
    EXPECT_EQ(ValueOf(table, c.key), c.value);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Format, CodeTableLines, testing::Values(
    LineCase{"Plain", u"&eacute;=\u00e9", u"&eacute;", u"\u00e9"},
    LineCase{"Trimmed", u" \t&a;\x01 =  x y \t\r", u"&a;", u"x y"},
    LineCase{"EmptyValueIsSpace", u"&ensp;=", u"&ensp;", u" "},
    LineCase{"BlankValueIsSpace", u"&ensp;= \t", u"&ensp;", u" "},
    LineCase{"SplitAtFirstEquals", u"&a;=x=y", u"&a;", u"x=y"},
    LineCase{"NoEquals", u"a comment line", u"", u""},
    LineCase{"EmptyKey", u"=value", u"", u""},
    LineCase{"BlankKey", u" \t=value", u"", u""},
    LineCase{"EmptyLine", u"", u"", u""}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(HtmlCodeTable, SplitsLinesAtCrOrLf) {
  HtmlCodeTable table;
  // The CR LF pair and the doubled LF produce empty lines if split at each character; these add
  // nothing, so the count stays four.
  table.AddText(u"&a;=1\r\n&b;=2\r&c;=3\n\n&d;=4");
  EXPECT_EQ(table.Size(), 4u);
  EXPECT_EQ(ValueOf(table, u"&a;") + ValueOf(table, u"&b;") + ValueOf(table, u"&c;") +
                ValueOf(table, u"&d;"),
            u"1234");
}

TEST(HtmlCodeTable, LaterLineReplacesEarlier) {
  HtmlCodeTable table;
  table.AddText(u"&a;=old\n&a;=new");
  EXPECT_EQ(table.Size(), 1u);
  EXPECT_EQ(ValueOf(table, u"&a;"), u"new");
}

TEST(HtmlCodeTable, KeysAreCaseSensitive) {
  HtmlCodeTable table;
  table.AddLine(u"&Eacute;=E");
  // The table itself does not fold case. A caller wanting any-case matching must fold the name
  // before the lookup.
  EXPECT_EQ(table.Find(u"&eacute;"), nullptr);
  EXPECT_EQ(ValueOf(table, u"&Eacute;"), u"E");
}

struct EncodingCase {
  const char* name;
  // The whole file content, including its byte-order mark.
  std::string bytes;
};

void PrintTo(const EncodingCase& c, std::ostream* out) { *out << c.name; }

// The left arrow has no place in code page 1252, so a file whose mark was ignored could not pass
// by chance.
const std::u16string kTableText = u"&euro;=\u20ac\r\n&larr;=\u2190\r\n";

class CodeTableFiles : public testing::TestWithParam<EncodingCase> {};

TEST_P(CodeTableFiles, ByteOrderMarkSelectsEncoding) {
  ASSERT_TRUE(kAnsiIs1252);
  test::TempFolder dir;
  HtmlCodeTable table;
  AddCodeTableFile(table, FromUtf8(dir.Write("HtmlCode.txt", GetParam().bytes)));
  EXPECT_EQ(ValueOf(table, u"&euro;"), u"\u20ac");
  EXPECT_EQ(ValueOf(table, u"&larr;"), u"\u2190");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Bom, CodeTableFiles, testing::Values(
    EncodingCase{"Utf8", "\xEF\xBB\xBF&euro;=\xE2\x82\xAC\r\n&larr;=\xE2\x86\x90"},
    EncodingCase{"Utf16LE", "\xFF\xFE" + Utf16Bytes(kTableText, false)},
    EncodingCase{"Utf16BE", "\xFE\xFF" + Utf16Bytes(kTableText, true)}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(HtmlCodeTableFile, WithoutBomIsAnsi) {
  // The expectations below hold only under 1252, where byte 80 is the euro sign, so the test stops
  // if the variable could not be set.
  ASSERT_TRUE(kAnsiIs1252);
  EXPECT_EQ(DecodeCodeTableBytes("&euro;=\x80"), u"&euro;=\u20ac");
  // UTF-8 without a mark is not guessed: its bytes are read one by one as code page 1252.
  EXPECT_EQ(DecodeCodeTableBytes("&eacute;=\xC3\xA9"), u"&eacute;=\u00c3\u00a9");
}

TEST(HtmlCodeTableFile, MissingFileAddsNothing) {
  test::TempFolder dir;
  HtmlCodeTable table;
  // A missing file is no error: the call returns normally and leaves the table as it was.
  AddCodeTableFile(table, FromUtf8(dir.Path() + "/none.txt"));
  EXPECT_EQ(table.Size(), 0u);
}

struct LookupCase {
  const char* name;
  // Stands in for the disk: a path exists exactly when it is in this set.
  std::set<std::u16string> existing;
  std::u16string expected;
};

void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.name; }

class CodeTableLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(CodeTableLookup, FirstExistingCandidate) {
  const LookupCase& c = GetParam();
  auto exists = [&c](const std::u16string& name) { return c.existing.contains(name); };
  // The name is tried as given, then under the program folder, followed by that folder's
  // Language/HtmlCode.txt and Sys/HtmlCode.txt, and only then in the installed folder. So
  // /opt/app/Sys/HtmlCode.txt beats /opt/share/lira/Language/HtmlCode.txt. The standard names are
  // not tried relative to the current folder, and finding nothing gives an empty string.
  EXPECT_EQ(FindCodeTableFile(u"tables/Mine.txt", {u"/opt/app/", u"/opt/share/lira/"}, exists),
            c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Order, CodeTableLookup, testing::Values(
    LookupCase{"GivenName", {u"tables/Mine.txt", u"/opt/app/tables/Mine.txt",
                             u"/opt/app/Language/HtmlCode.txt"}, u"tables/Mine.txt"},
    LookupCase{"BesideProgram", {u"/opt/app/tables/Mine.txt", u"/opt/app/Language/HtmlCode.txt"},
               u"/opt/app/tables/Mine.txt"},
    LookupCase{"Language", {u"/opt/app/Language/HtmlCode.txt", u"/opt/app/Sys/HtmlCode.txt"},
               u"/opt/app/Language/HtmlCode.txt"},
    LookupCase{"Sys", {u"/opt/app/Sys/HtmlCode.txt", u"/opt/share/lira/Language/HtmlCode.txt"},
               u"/opt/app/Sys/HtmlCode.txt"},
    LookupCase{"InstalledData", {u"/opt/share/lira/Language/HtmlCode.txt",
                                 u"/opt/share/lira/Sys/HtmlCode.txt"},
               u"/opt/share/lira/Language/HtmlCode.txt"},
    LookupCase{"None", {u"Language/HtmlCode.txt"}, u""}),
    [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace lira
