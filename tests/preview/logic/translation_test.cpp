/*
 * Checks the two steps that shape a translation address: cutting the text to its limit and filling
 * the encoded text into a printf-like pattern.
 */
#include "preview/logic/translation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "preview/logic/translation_url.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

TEST(FormatTranslationUrl, FollowsTheFormatRules) {
  struct Case {
    const char16_t* pattern;
    std::optional<std::u16string> address;  // nothing: the pattern is rejected
  };
  // Percent signs are read from left to right: in %%s the first two give one percent sign and the
  // s is plain text, so nothing is inserted.
  const Case cases[] = {
      {u"https://t.example/?q=%s", u"https://t.example/?q=TEXT"},
      {u"https://t.example/#auto/zh-CN/%s", u"https://t.example/#auto/zh-CN/TEXT"},
      {u"https://t.example/?q=%s&pct=100%%", u"https://t.example/?q=TEXT&pct=100%"},
      {u"%%s", u"%s"},
      {u"https://t.example/", u"https://t.example/"},  // the text is simply not used
      {u"https://t.example/?q=%s&x=a%20b", std::nullopt},
      {u"https://t.example/?q=%S", std::nullopt},
      {u"https://t.example/?q=%d", std::nullopt},
      {u"https://t.example/?q=%s&r=%s", std::nullopt},  // one argument only
      {u"https://t.example/?q=%", std::nullopt},
      {u"50% off %s", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTranslationUrl(c.pattern, u"TEXT"), c.address) << ToUtf8(c.pattern);
  }
}

TEST(FormatTranslationUrl, ThePercentSignsOfTheTextAreNotFormatted) {
  // The text arrives already encoded. It is inserted without a second formatting pass, which would
  // damage its %25 and take its %s for another argument.
  EXPECT_EQ(FormatTranslationUrl(u"q=%s", u"a%25b%s"), u"q=a%25b%s");
}

TEST(TranslationQueryText, TheCutNeverSplitsASurrogatePair) {
  // 1023 + 2 units exceed the limit of 1024 by one, so the pair is dropped whole; 1022 + 2 fit
  // exactly.
  const std::u16string selection = std::u16string(1023, u'a') + u"\U0001F600";
  EXPECT_EQ(TranslationQueryText(selection), std::u16string(1023, u'a'));
  EXPECT_EQ(TranslationQueryText(std::u16string(1022, u'a') + u"\U0001F600"),
            std::u16string(1022, u'a') + u"\U0001F600");
}

}  // namespace
}  // namespace lira
