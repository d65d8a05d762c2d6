/*
 * Feeds hand-made web-process answers to SelectionAnswerHandler and checks where their text goes.
 * An answer carries a purpose and a text: for the client it becomes a report at the host, for
 * translation it is opened as an address through the translator. When a translation answer has no
 * text, the shown content takes its place, passing through the converter callback and a trim
 * first. The fixture records reports, opened addresses and converter input separately, so a test
 * can also check that the other paths stayed untouched.
 */
#include "preview/logic/selection_answer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fakes.h"
#include "preview/logic/visit_dom_messages.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::NiceMock;
using ::testing::Return;

class FakeAnswerHost : public ISelectionAnswerHost {
 public:
  const ShownContent& LastContent() const override { return shown; }
  void ReportSelectedText(const std::u16string& text) override { reports.push_back(text); }
  void ShowHtml(std::string html) {
    shown.SetHtml(std::make_shared<const std::string>(std::move(html)));
  }

  ShownContent shown;
  std::vector<std::u16string> reports;
};

class SelectionAnswerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the six X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/lira-menu-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    ON_CALL(webProcess_, IsBrowserInitialised()).WillByDefault(Return(true));
    // The expectation holds for every test of this fixture; NiceMock alone would let a send pass
    // unnoticed.
    EXPECT_CALL(webProcess_, SendToWebProcess).Times(0);  // an answer never asks again
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // The converter stand-in: remembers its input, gives back the configured text.
  std::u16string MailToText(std::u16string_view html) {
    converted.emplace_back(html);
    return mailText;
  }

  std::u16string WriteFile(const std::string& name, const std::string& bytes) {
    const auto path = folder_ / name;
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return FromUtf8(path.string());
  }

  void Answer(std::int32_t purpose, const std::u16string& text) {
    handler_.OnMessage(kMsgVisitDomRet, {purpose, text});
  }

  std::filesystem::path folder_;
  std::vector<std::u16string> converted;
  std::u16string mailText = u"  mail text\r\n";
  FakeAnswerHost host_;
  FakeTranslationHost translationHost_;
  NiceMock<MockWebProcessChannel> webProcess_;
  // The translator and the handler are built from the members above them. Members are constructed
  // in declaration order and destroyed in reverse, so these two have to stay last.
  Translator translator_{translationHost_, webProcess_};
  SelectionAnswerHandler handler_{host_, translator_,
                                  [this](std::u16string_view html) { return MailToText(html); }};
};

constexpr char16_t kOpened[] = u"https://translate.example/?sl=auto&q=";

TEST_F(SelectionAnswerTest, ASelectionIsTranslatedAsItCame) {
  host_.ShowHtml("<p>mail</p>");
  Answer(kSelectionForTranslation, u"picked words");
  EXPECT_THAT(translationHost_.opened, ElementsAre(kOpened + std::u16string(u"picked%20words")));
  EXPECT_THAT(converted, IsEmpty());
  EXPECT_THAT(host_.reports, IsEmpty());
}

TEST_F(SelectionAnswerTest, WithoutASelectionTheShownHtmlIsTranslatedTrimmed) {
  host_.ShowHtml("<p>mail</p>");
  Answer(kSelectionForTranslation, u"");
  EXPECT_THAT(converted, ElementsAre(u"<p>mail</p>"));
  EXPECT_THAT(translationHost_.opened, ElementsAre(kOpened + std::u16string(u"mail%20text")));
}

TEST_F(SelectionAnswerTest, AnAnswerWithoutTheTextCountsAsNoSelection) {
  host_.ShowHtml("<p>mail</p>");
  handler_.OnMessage(kMsgVisitDomRet, {kSelectionForTranslation});
  EXPECT_THAT(converted, ElementsAre(u"<p>mail</p>"));
  EXPECT_THAT(translationHost_.opened, ElementsAre(kOpened + std::u16string(u"mail%20text")));
}

TEST_F(SelectionAnswerTest, WithoutASelectionTheShownFileIsReadAsUtf8) {
  host_.shown.SetUrl(WriteFile("mail.html", "<p>caf\xC3\xA9 \xE4\xBD\xA0\xE5\xA5\xBD</p>"));
  Answer(kSelectionForTranslation, u"");
  EXPECT_THAT(converted, ElementsAre(u"<p>café 你好</p>"));
  EXPECT_EQ(translationHost_.opened.size(), 1u);
}

TEST_F(SelectionAnswerTest, NothingToTranslateDoesNothing) {
  struct Case {
    const char* name;
    std::u16string shownUrl;
    std::u16string shownHtml;
    std::u16string mailText;
  };
  const Case cases[] = {
      {"nothing shown", u"", u"", u""},
      {"shown file gone", FromUtf8((folder_ / "gone.html").string()), u"", u""},
      {"shown address is a folder", FromUtf8(folder_.string()), u"", u""},
      {"web address shown", u"https://example.org/", u"", u""},
      {"html gives no text", u"", u"<p> </p>", u" \r\n\t "},
  };
  for (const auto& c : cases) {
    // The rows share one host. Only the last row sets html, and it does so after SetUrl, so the
    // html is the latest content when the answer arrives.
    host_.shown.SetUrl(c.shownUrl);
    if (!c.shownHtml.empty()) host_.ShowHtml(ToUtf8(c.shownHtml));
    mailText = c.mailText;
    Answer(kSelectionForTranslation, u"");
    EXPECT_THAT(translationHost_.opened, IsEmpty()) << c.name;
  }
  // Each of the first four rows still reaches the converter, with an empty string. Whether there
  // is anything to translate is decided on the trimmed result, so the converter has to accept
  // empty input.
  EXPECT_THAT(converted, ElementsAre(u"", u"", u"", u"", u"<p> </p>"));
}

TEST_F(SelectionAnswerTest, AShownPipeIsNotRead) {
  const auto pipe = folder_ / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  host_.shown.SetUrl(FromUtf8(pipe.string()));
  Answer(kSelectionForTranslation, u"");  // would block on open if it were read
  EXPECT_THAT(converted, ElementsAre(u""));
}

TEST_F(SelectionAnswerTest, TheClientsAnswerBecomesTheSelectionReport) {
  Answer(kSelectionForClient, u"chosen text");
  Answer(kSelectionForClient, u"");
  // A missing text is reported as an empty one, so the client gets a report for each of the three
  // answers.
  handler_.OnMessage(kMsgVisitDomRet, {kSelectionForClient});
  EXPECT_THAT(host_.reports, ElementsAre(u"chosen text", u"", u""));
  EXPECT_THAT(translationHost_.opened, IsEmpty());
}

TEST_F(SelectionAnswerTest, OtherMessagesAndPurposesAreIgnored) {
  host_.ShowHtml("<p>mail</p>");
  // The name has to match exactly, including case, and the first argument has to be an integer
  // with a known purpose. An empty list, the numbers 0 and 3, the string 1 and a monostate all end
  // without any effect.
  handler_.OnMessage(kMsgVisitDomRet, {});
  handler_.OnMessage("Msg_VisitDom", {kSelectionForClient, u"x"});
  handler_.OnMessage("msg_visitdomret", {kSelectionForClient, u"x"});
  handler_.OnMessage(kMsgVisitDomRet, {3, u"x"});
  handler_.OnMessage(kMsgVisitDomRet, {0, u"x"});
  handler_.OnMessage(kMsgVisitDomRet, {u"1", u"x"});
  handler_.OnMessage(kMsgVisitDomRet, {std::monostate{}, u"x"});
  EXPECT_THAT(host_.reports, IsEmpty());
  EXPECT_THAT(translationHost_.opened, IsEmpty());
  EXPECT_THAT(converted, IsEmpty());
}

TEST(PreviewMailText, ConvertsTheBodyOfTheMail) {
  EXPECT_EQ(PreviewMailText(u"<html><head><title>T</title></head><body><p>Hello</p></body></html>"),
            u"Hello");
  EXPECT_EQ(PreviewMailText(u"<p> </p>"), u"");
}

}  // namespace
}  // namespace lira
