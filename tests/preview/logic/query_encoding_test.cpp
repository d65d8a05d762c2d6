/*
 * Pins down which UTF-16 units EncodeForQuery leaves alone and which it turns into a percent sign
 * and two lowercase hex digits: the slash becomes %2f, while the tested units above 0x80 pass
 * unchanged.
 */
#include "preview/logic/query_encoding.h"

#include <gtest/gtest.h>

#include "textutil/encoding.h"

namespace lira {
namespace {

TEST(EncodeForQuery, KeepsTheUnreservedSetAndNonAsciiEncodesTheRest) {
  struct Case {
    const char16_t* text;
    const char16_t* encoded;
  };
  const Case cases[] = {
      {u"a b/c", u"a%20b%2fc"},
      {u"", u""},
      {u"AZaz09!$'()*-.@_", u"AZaz09!$'()*-.@_"},
      {u"&=?#%+\"<>", u"%26%3d%3f%23%25%2b%22%3c%3e"},
      {u",;:[]{}|\\^`~", u"%2c%3b%3a%5b%5d%7b%7d%7c%5c%5e%60%7e"},
      {u"\r\n\t", u"%0d%0a%09"},
      {u"\u007f", u"%7f"},
      {u"\u0080", u"%80"},  // 128 is still escaped
      {u"\u0081\u00e9", u"\u0081\u00e9"},
      {u"你好 世界", u"你好%20世界"},
      {u"\U0001F600", u"\U0001F600"},  // both halves of a surrogate pair stay
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeForQuery(c.text), c.encoded) << ToUtf8(c.text);
  }
}

TEST(EncodeForQuery, NulIsEscaped) {
  // The explicit length of 3 keeps the NUL; built from the pointer alone, the string would end
  // after the a.
  EXPECT_EQ(EncodeForQuery(std::u16string(u"a\0b", 3)), u"a%00b");
}

}  // namespace
}  // namespace lira
