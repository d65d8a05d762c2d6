#include "preview/logic/translation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "fakes.h"
#include "preview/logic/translation_url.h"
#include "preview/logic/visit_dom_messages.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::NiceMock;
using ::testing::Return;

TEST(FormatTranslationUrl, FollowsTheFormatRules) {
  struct Case {
    const char16_t* pattern;
    std::optional<std::u16string> address;  // nothing: the pattern is rejected
  };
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
  EXPECT_EQ(FormatTranslationUrl(u"q=%s", u"a%25b%s"), u"q=a%25b%s");
}

class TranslatorTest : public ::testing::Test {
 protected:
  FakeTranslationHost host_;
  NiceMock<MockWebProcessChannel> webProcess_;
  Translator translator_{host_, webProcess_};
};

TEST_F(TranslatorTest, OpensTheAddressWithTheEncodedText) {
  translator_.TranslateText(u"hello world/1");
  EXPECT_THAT(host_.opened, ElementsAre(u"https://translate.example/?sl=auto&q=hello%20world%2f1"));
}

TEST_F(TranslatorTest, ALongSelectionIsCutTo1024CharactersBeforeEncoding) {
  const std::u16string selection =
      std::u16string(1000, u'a') + u"\r\n" + std::u16string(22, u'b') + std::u16string(976, u'c');
  ASSERT_EQ(selection.size(), 2000u);
  translator_.TranslateText(selection);
  const std::u16string expected = u"https://translate.example/?sl=auto&q=" +
                                  std::u16string(1000, u'a') + u"%20%20" + std::u16string(22, u'b');
  EXPECT_THAT(host_.opened, ElementsAre(expected));
}

TEST_F(TranslatorTest, LineBreaksBecomeEncodedBlanks) {
  translator_.TranslateText(u"one\rtwo\nthree\r\nfour");
  EXPECT_THAT(host_.opened,
              ElementsAre(u"https://translate.example/?sl=auto&q=one%20two%20three%20%20four"));
}

TEST_F(TranslatorTest, ChineseTextReachesTheAddressUnencoded) {
  translator_.TranslateText(u"你好，世界！ ok");
  EXPECT_THAT(host_.opened, ElementsAre(u"https://translate.example/?sl=auto&q=你好，世界！%20ok"));
}

TEST_F(TranslatorTest, TheCutNeverSplitsASurrogatePair) {
  const std::u16string selection = std::u16string(1023, u'a') + u"\U0001F600";
  EXPECT_EQ(TranslationQueryText(selection), std::u16string(1023, u'a'));
  EXPECT_EQ(TranslationQueryText(std::u16string(1022, u'a') + u"\U0001F600"),
            std::u16string(1022, u'a') + u"\U0001F600");
}

TEST_F(TranslatorTest, WithoutAPatternNothingHappens) {
  host_.pattern.clear();
  EXPECT_CALL(webProcess_, SendToWebProcess).Times(0);
  translator_.TranslateText(u"words");
  translator_.TranslateText(u"");
  EXPECT_THAT(host_.opened, IsEmpty());
}

TEST_F(TranslatorTest, APatternWithAStrayPercentOpensNothing) {
  host_.pattern = u"https://translate.example/?q=%s&tl=50%";
  translator_.TranslateText(u"words");
  EXPECT_THAT(host_.opened, IsEmpty());
}

TEST_F(TranslatorTest, AnEmptyTextAsksTheWebProcessForTheSelection) {
  EXPECT_CALL(webProcess_, IsBrowserInitialised()).WillRepeatedly(Return(true));
  EXPECT_CALL(webProcess_, SendToWebProcess(std::string(kMsgVisitDom),
                                            UserMessageArgs{kSelectionForTranslation}));
  translator_.TranslateText(u"");
  EXPECT_THAT(host_.opened, IsEmpty());
}

TEST_F(TranslatorTest, WithoutABrowserTheSelectionIsNotRequested) {
  EXPECT_CALL(webProcess_, IsBrowserInitialised()).WillRepeatedly(Return(false));
  EXPECT_CALL(webProcess_, SendToWebProcess).Times(0);
  translator_.TranslateText(u"");
}

}  // namespace
}  // namespace lira
