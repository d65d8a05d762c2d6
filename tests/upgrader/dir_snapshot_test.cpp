/*
 * Feeds single lines and whole byte streams to DirSnapshot and compares the entries that come out.
 * Splitting and line parsing are tested on their own first; the stream tests then vary encoding,
 * line ends and bad lines. A stream holds a root line followed by entry lines, and each entry's
 * file name is expected with the root in front. The encoding fixture changes a process-wide
 * environment variable and clears it after each case.
 */
#include "upgrader/dir_snapshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "textutil/encoding.h"

namespace lira {
namespace {

using namespace std::string_literals;

using Fields = std::vector<std::u16string>;

// The number of fields is the number of bars plus one, so empty text still gives one empty field
// and a trailing bar adds an empty one at the end.
TEST(SplitFieldsTest, EveryBarEndsAField) {
  EXPECT_EQ(DirSnapshot::SplitFields(u""), Fields({u""}));
  EXPECT_EQ(DirSnapshot::SplitFields(u"a b"), Fields({u"a b"}));
  EXPECT_EQ(DirSnapshot::SplitFields(u"|"), Fields({u"", u""}));
  EXPECT_EQ(DirSnapshot::SplitFields(u"a||c|"), Fields({u"a", u"", u"c", u""}));
}

struct LineCase {
  const char* name;
  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
  std::u16string line;
  bool accepted;
  SnapshotEntry want;
};

// Builds the expected entry. The root is put in front of the name here because the parser is given
// the same root, and the defaults stand for the optional fields a line leaves out.
SnapshotEntry Info(std::u16string file, std::int32_t f2, std::uint32_t f3, std::uint32_t f4,
                   std::u16string f5 = {}, std::int32_t f6 = 0, std::u16string f7 = {},
                   std::u16string f8 = {}) {
  SnapshotEntry i;
  i.fileName = u"R:\\" + file;
  i.field2 = f2;
  i.field3Low = f3;
  i.field4Low = f4;
  i.field5 = std::move(f5);
  i.field6 = f6;
  i.field7 = std::move(f7);
  i.field8 = std::move(f8);
  return i;
}

class ParseSnapshotLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ParseSnapshotLineTest, AcceptsOrIgnores) {
  const LineCase& c = GetParam();
  const auto info = DirSnapshot::ParseSnapshotLine(c.line, u"R:\\");
  // A null result means the line was ignored. The assertion stops the test on a mismatch, so the
  // comparisons below run only for lines that were meant to be accepted.
  ASSERT_EQ(info != nullptr, c.accepted);
  if (!info) return;
  EXPECT_EQ(info->fileName, c.want.fileName);
  EXPECT_EQ(info->field2, c.want.field2);
  EXPECT_EQ(info->field3Low, c.want.field3Low);
  EXPECT_EQ(info->field4Low, c.want.field4Low);
  EXPECT_EQ(info->field5, c.want.field5);
  EXPECT_EQ(info->field6, c.want.field6);
  EXPECT_EQ(info->field7, c.want.field7);
  EXPECT_EQ(info->field8, c.want.field8);
}

// Field 2 must be a valid signed 32-bit number or the line is dropped, while fields 3 and 4 turn
// into 0 when invalid and otherwise keep their low 32 bits: 4294967297 is 2^32 + 1 and gives 1,
// and -1 gives 0xFFFFFFFF. Field 6 is read only once a seventh field exists, so "junk" is harmless
// in a line of six fields but rejects a line of seven.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseSnapshotLineTest,
    ::testing::Values(
        LineCase{"FourFields", u"bin\\a.dll|32|100|200", true, Info(u"bin\\a.dll", 32, 100, 200)},
        LineCase{"BlanksBelongToFields", u" a b |1|2|3", true, Info(u" a b ", 1, 2, 3)},
        LineCase{"EmptyLine", u"", false, {}}, LineCase{"ThreeFields", u"a|1|2", false, {}},
        LineCase{"Field2NotANumber", u"a|x|2|3", false, {}},
        LineCase{"Field2Empty", u"a||2|3", false, {}},
        LineCase{"Field2Overflows", u"a|2147483648|2|3", false, {}},
        LineCase{"Field2Lowest", u"a|-2147483648|2|3", true, Info(u"a", INT32_MIN, 2, 3)},
        LineCase{"Fields3And4InvalidAreZero", u"a|1|x|", true, Info(u"a", 1, 0, 0)},
        LineCase{"Fields3And4KeepLow32Bits", u"a|1|4294967297|-1", true,
                 Info(u"a", 1, 1, 0xFFFFFFFFu)},
        LineCase{"Field5", u"a|1|2|3|five", true, Info(u"a", 1, 2, 3, u"five")},
        LineCase{"SixFieldsLeaveField6Unread", u"a|1|2|3|five|junk", true,
                 Info(u"a", 1, 2, 3, u"five")},
        LineCase{"Field6Invalid", u"a|1|2|3|five|junk|seven", false, {}},
        LineCase{"SevenFields", u"a|1|2|3|five|-6|seven", true,
                 Info(u"a", 1, 2, 3, u"five", -6, u"seven")},
        LineCase{"FieldsAfterEighthIgnored", u"a|1|2|3|5|6|7|8|9|10", true,
                 Info(u"a", 1, 2, 3, u"5", 6, u"7", u"8")}),
    [](const auto& info) { return std::string(info.param.name); });

// Splits each unit into bytes by shifting, so the output order depends on the flag and not on the
// machine running the test.
std::string Utf16(std::u16string_view s, bool bigEndian) {
  std::string out;
  for (const char16_t c : s) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

struct EncodingCase {
  const char* name;
  friend void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }
  std::string bytes;
  const char* codePage;  // LIRA_ANSI_CODEPAGE for files without a byte-order mark
};

// One root line and two entries. The second name has characters outside ASCII, so a wrongly chosen
// decoding shows up in the file name.
const std::u16string kText = u"C:\\Zelq\\\r\nbin\\a.dll|1|2|3\r\n新\\é.txt|1|2|3\r\n";

class SnapshotEncodingTest : public ::testing::TestWithParam<EncodingCase> {
 protected:
  // Runs after a failed assertion too, so the code page of one case cannot leak into the next.
  void TearDown() override { unsetenv("LIRA_ANSI_CODEPAGE"); }
};

TEST_P(SnapshotEncodingTest, SameEntriesInEveryEncoding) {
  if (GetParam().codePage) setenv("LIRA_ANSI_CODEPAGE", GetParam().codePage, 1);
  std::istringstream in(GetParam().bytes);
  DirSnapshot snapshot;
  snapshot.LoadFromStream(in);
  EXPECT_EQ(snapshot.rootDir, u"C:\\Zelq\\");
  ASSERT_EQ(snapshot.entries.size(), 2u);
  EXPECT_EQ(snapshot.entries[0]->fileName, u"C:\\Zelq\\bin\\a.dll");
  EXPECT_EQ(snapshot.entries[1]->fileName, u"C:\\Zelq\\新\\é.txt");
}

// The three byte-order-mark cases set no code page, as the mark alone must decide. The last case
// has no mark and spells the same names in GBK bytes, which decode correctly only with code page
// 936.
INSTANTIATE_TEST_SUITE_P(
    Encodings, SnapshotEncodingTest,
    ::testing::Values(
        EncodingCase{"Utf8Bom", "\xEF\xBB\xBF" + ToUtf8(kText), nullptr},
        EncodingCase{"Utf16LeBom", "\xFF\xFE" + Utf16(kText, false), nullptr},
        EncodingCase{"Utf16BeBom", "\xFE\xFF" + Utf16(kText, true), nullptr},
        EncodingCase{"AnsiGbk",
                     "C:\\Zelq\\\r\nbin\\a.dll|1|2|3\r\n\xD0\xC2\\\xA8\xA6.txt|1|2|3\r\n", "936"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same ASCII bytes must give the same name whether they are read as marked UTF-8 or through
// the code page in force, so this test sets none.
TEST(SnapshotEncodingTest2, Utf8WithBomAndAnsiAgreeOnAsciiPaths) {
  const std::string ascii = "R\\\r\nbin\\a.dll|1|2|3\r\n";
  std::istringstream utf8("\xEF\xBB\xBF" + ascii), ansi(ascii);
  DirSnapshot a, b;
  a.LoadFromStream(utf8);
  b.LoadFromStream(ansi);
  ASSERT_EQ(a.entries.size(), 1u);
  ASSERT_EQ(b.entries.size(), 1u);
  EXPECT_EQ(a.entries[0]->fileName, b.entries[0]->fileName);
}

struct LinesCase {
  const char* name;
  friend void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }
  std::string bytes;
  std::vector<std::u16string> files;
};

class SnapshotLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(SnapshotLinesTest, Entries) {
  std::istringstream in(GetParam().bytes);
  DirSnapshot snapshot;
  snapshot.LoadFromStream(in);
  std::vector<std::u16string> files;
  for (const auto& e : snapshot.entries) files.push_back(e->fileName);
  EXPECT_EQ(files, GetParam().files);
}

// CR, LF and CRLF each end a line, and the empty line that "\r\r" makes in "Mixed" is skipped.
// "NulEndsText" needs the s suffix, since a plain literal would be cut at the NUL before reaching
// the parser. In "BadLinesDropped" the line for c falls out because its seven fields make "f"
// count as field 6. Duplicates are kept, in file order.
INSTANTIATE_TEST_SUITE_P(
    Lines, SnapshotLinesTest,
    ::testing::Values(LinesCase{"CrLf", "R\\\r\na|1|2|3\r\nb|1|2|3\r\n", {u"R\\a", u"R\\b"}},
                      LinesCase{"Lf", "R\\\na|1|2|3\nb|1|2|3\n", {u"R\\a", u"R\\b"}},
                      LinesCase{"Cr", "R\\\ra|1|2|3\rb|1|2|3\r", {u"R\\a", u"R\\b"}},
                      LinesCase{"Mixed", "R\\\na|1|2|3\r\rb|1|2|3", {u"R\\a", u"R\\b"}},
                      LinesCase{"LastLineWithoutEnd", "R\\\na|1|2|3", {u"R\\a"}},
                      LinesCase{"NulEndsText", "R\\\na|1|2|3\n\0b|1|2|3\n"s, {u"R\\a"}},
                      LinesCase{"BadLinesDropped",
                                "R\\\nbad\na|1|2|3\nb|x|2|3\n\nc|1|2|3|e|f|g\nd|1|2|3",
                                {u"R\\a", u"R\\d"}},
                      LinesCase{"RootWithoutBackslashKeptAsWritten", "R\na|1|2|3", {u"Ra"}},
                      LinesCase{"ListedTwice", "R\\\na|1|2|3\na|1|2|3", {u"R\\a", u"R\\a"}}),
    [](const auto& info) { return std::string(info.param.name); });

// SetRootDir adds the backslash only when it is missing. Loading a stream does not: there, root
// "R" and name "a" give "Ra".
TEST(DirSnapshotTest, RootDirGetsTrailingBackslash) {
  DirSnapshot snapshot;
  snapshot.SetRootDir(u"C:\\Zelq");
  EXPECT_EQ(snapshot.rootDir, u"C:\\Zelq\\");
  snapshot.SetRootDir(u"C:\\Zelq\\");
  EXPECT_EQ(snapshot.rootDir, u"C:\\Zelq\\");
}

// Each text is loaded over an earlier good one, which must survive whole: nothing may be cleared
// before the new text is known to have a root and enough length. The last text is a byte-order
// mark with nothing after it.
TEST(DirSnapshotTest, TooShortOrRootlessTextChangesNothing) {
  for (const std::string bytes : {"", "R\\", "\na|1|2|3", "\xEF\xBB\xBF"}) {
    DirSnapshot snapshot;
    std::istringstream first("Old\\\nkeep|1|2|3");
    snapshot.LoadFromStream(first);
    std::istringstream in(bytes);
    snapshot.LoadFromStream(in);
    EXPECT_EQ(snapshot.rootDir, u"Old\\") << bytes;
    EXPECT_EQ(snapshot.entries.size(), 1u) << bytes;
  }
}

TEST(DirSnapshotTest, LoadFromStreamReadsFromTheStart) {
  std::istringstream in("R\\\na|1|2|3");
  // Offset 5 lies inside the entry line, where only "1|2|3" remains. Finding an entry therefore
  // shows that loading went back to the start.
  in.seekg(5);
  DirSnapshot snapshot;
  snapshot.LoadFromStream(in);
  EXPECT_EQ(snapshot.entries.size(), 1u);
}

}  // namespace
}  // namespace lira
