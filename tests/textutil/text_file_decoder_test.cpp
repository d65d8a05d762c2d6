#include "textutil/text_file_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.h"
#include "test_support.h"
#include "textutil/text_files.h"

namespace lira {
namespace {

struct DecodeCase {
  const char* name;
  int codePage;
  std::string mark;  // byte-order mark
  std::string unit;  // repeated beyond the sniffed start
  std::u16string expected;
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class TextFileDecoding : public testing::TestWithParam<DecodeCase> {};

// However the bytes are split between reads, characters come out whole and line ends as written.
TEST_P(TextFileDecoding, GivesTheSameTextForEverySplit) {
  const DecodeCase& c = GetParam();
  test::ScopedCodePage cp(c.codePage);
  const std::size_t units = kTextFileSniffBytes / c.unit.size() + 3;
  std::string bytes = c.mark;
  std::u16string expected;
  for (std::size_t i = 0; i < units; ++i) {
    bytes += c.unit;
    expected += c.expected;
  }
  // The first read is long enough to choose the encoding; the last two units are split.
  const std::size_t head = bytes.size() - 2 * c.unit.size();
  const std::string_view all = bytes;
  for (std::size_t split = head; split <= bytes.size(); ++split) {
    TextFileDecoder decoder(bytes.size());
    decoder.Add(all.substr(0, head));
    decoder.Add(all.substr(head, split - head));
    decoder.Add(all.substr(split));
    // Not ASSERT_EQ: the texts are too long to print.
    ASSERT_TRUE(decoder.Finish() == expected) << "split at " << split;
  }
  TextFileDecoder byteByByte;
  byteByByte.Add(all.substr(0, head));
  for (char b : all.substr(head)) byteByByte.Add(std::string_view(&b, 1));
  EXPECT_TRUE(byteByByte.Finish() == expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Encodings, TextFileDecoding, testing::Values(
    DecodeCase{"Utf8", 1252, "", "a\nb\r\nc\rd \xC3\xA9\xE2\x82\xAC",
               u"a\nb\r\nc\rd \u00e9\u20ac"},
    DecodeCase{"Utf8Malformed", 1252, "", "\xC3\xA9\xC3\xA9\xC3\xA9 x\xFFy\xE2\x82z",
               u"\u00e9\u00e9\u00e9 x\ufffdy\ufffd\ufffdz"},
    DecodeCase{"Utf8Bom", 1252, "\xEF\xBB\xBF", "Line\n\xC3\xA9\xF0\x9F\x98\x80",
               u"Line\n\u00e9\U0001F600"},
    DecodeCase{"Utf16LeBom", 1252, "\xFF\xFE", std::string("a\0\n\0\x3D\xD8\x00\xDE\r\0", 10),
               u"a\n\U0001F600\r"},
    DecodeCase{"Utf16BeBom", 1252, "\xFE\xFF", std::string("\0a\0\n\0\xE9", 6), u"a\n\u00e9"},
    DecodeCase{"Ansi1252", 1252, "", "caf\xE9\nna\xEFve\r\n\x80", u"caf\u00e9\nna\u00efve\r\n\u20ac"},
    DecodeCase{"Ansi932", 932, "", "\x82\xA0\x82\xA2\n\x83\x5C\x83\x5C",
               u"\u3042\u3044\n\u30bd\u30bd"}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });
// clang-format on

// The encoding is the one LoadTextFile reads a file in, which for a single line is the same text.
TEST(TextFileDecoder, ChoosesTheEncodingAsLoadTextFileDoes) {
  test::ScopedCodePage cp(1252);
  test::TempFolder folder;
  const std::string asciiStart(kTextFileSniffBytes, 'a');
  for (const std::string& bytes :
       {std::string("caf\xC3\xA9 na\xC3\xAFve"), std::string("caf\xE9 na\xEFve"),
        asciiStart + "\xC3\xA9",  // the UTF-8 lies beyond the sniffed start: ANSI
        std::string("\xEF\xBB\xBF\xC3\xA9t\xC3\xA9"), std::string("")}) {
    const std::u16string loaded =
        LoadTextFile(FromUtf8(folder.Write("one.txt", bytes)), TextEncoding::Unspecified);
    TextFileDecoder decoder;
    decoder.Add(bytes);
    EXPECT_EQ(decoder.Finish(), loaded) << bytes.substr(0, 20);
  }
}

}  // namespace
}  // namespace lira
