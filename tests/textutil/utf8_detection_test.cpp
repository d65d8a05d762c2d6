#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "support/temp_folder.h"
#include "test_support.h"
#include "textutil/text_files.h"

namespace lira {
namespace {

std::string Repeat(std::string_view piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

TEST(IsUTF8Bytes, PlausibilityCases) {
  const std::pair<std::string, bool> cases[] = {
      {"abc", false},       // pure ASCII never counts
      {"\xC3\xA9", false},  // too short
      {"a\xC3\xA9", true},
      {"\xE9 \xE9", false},                         // Latin-1
      {"\xE4\xB8\xAD\xE6\x96\x87", true},           // three-byte sequences
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", false},  // four-byte leads count against
      {"x\xC3\xA9\xE9 z", false},                   // one good, one bad
      {"x\xC3\xA9\xC3\xA9\xE9 z", true},            // two good, one bad
      {"ab\xC3", false},                            // lead as last byte stops the scan
      {"\xC3\xA9\xC3", true},
      {"ab\xE4\xB8", false},                                  // three-byte lead without room
      {Repeat("\xE9 ", 11) + Repeat("\xC3\xA9", 20), false},  // stops once Bad exceeds 10
      {Repeat("\xC3\xA9", 11) + Repeat("\xE9 ", 20), true},   // stops once Good exceeds 10
  };
  for (const auto& [bytes, expected] : cases) {
    EXPECT_EQ(IsUTF8Bytes(bytes), expected) << testing::PrintToString(bytes);
  }
}

TEST(IsUTF8Stream, LooksAtTheHeadAndRestoresThePosition) {
  const test::TempFolder folder;
  const std::string path = folder.Write("t.txt", "abc" + Repeat("\xE9 ", 20) + "\xC3\xA9");
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
  ASSERT_TRUE(file);
  std::fseek(file.get(), 5, SEEK_SET);
  EXPECT_FALSE(IsUTF8Stream(file.get(), 1000));
  EXPECT_EQ(std::ftell(file.get()), 5);

  const std::string good = folder.Write("u.txt", "a\xC3\xA9" + Repeat("\xE9 ", 20));
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> head(std::fopen(good.c_str(), "rb"),
                                                             &std::fclose);
  EXPECT_TRUE(IsUTF8Stream(head.get(), 3));
  EXPECT_FALSE(IsUTF8Stream(head.get(), 1000));

  const std::string empty = folder.Write("e.txt", "");
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> none(std::fopen(empty.c_str(), "rb"),
                                                             &std::fclose);
  EXPECT_FALSE(IsUTF8Stream(none.get(), 1000));
}

TEST(IsUTF8String, TestsTheAnsiBytesOfTheString) {
  const test::ScopedCodePage cp(1252);
  EXPECT_TRUE(IsUTF8String(u"a\u00C3\u00A9"));  // UTF-8 of "é" held one byte per char
  EXPECT_FALSE(IsUTF8String(u"a\u00E9\u00E9"));
}

}  // namespace
}  // namespace lira
