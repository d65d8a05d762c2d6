// The selection service: translating a text, the selection or the shown mail, and the client's
// selection report.
#include "preview/logic/selection_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "preview/logic/visit_dom_messages.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One message that would have gone to the web process. The defaulted equality lets ElementsAre
// compare name and arguments in one step.
struct SentMessage {
  std::string name;
  UserMessageArgs args;
  bool operator==(const SentMessage&) const = default;
};

// Connects SelectionService to callbacks that only record what they are given. The service is
// constructed before SetUp fills in TranslationURL, and tests change config_ and shown_ later
// still. The expectations therefore hold only if the service reads both at the time of a call and
// does not work on copies taken at construction.
class SelectionServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The array is modified in place by mkdtemp, which puts the unique name where the X characters
    // stand.
    char pattern[] = "/tmp/lira-menu-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    config_.TranslationURL = u"https://translate.example/?sl=auto&q=%s";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // The converter stand-in: remembers its input, gives back the configured text.
  std::u16string MailToText(std::u16string_view html) {
    converted.emplace_back(html);
    return mailText;
  }

  std::u16string WriteFile(const std::string& name, const std::string& bytes) {
    const auto path = folder_ / name;
    // No named stream is kept, so the file is flushed and closed before the service gets to read
    // it.
    std::ofstream(path, std::ios::binary) << bytes;
    return FromUtf8(path.string());
  }

  void ShowHtml(std::string html) {
    shown_.SetHtml(std::make_shared<const std::string>(std::move(html)));
  }

  void Answer(std::int32_t purpose, const std::u16string& text) {
    service_.OnProcessMessage(kMsgVisitDomRet, {purpose, text});
  }

  std::filesystem::path folder_;
  std::vector<std::u16string> converted;
  std::u16string mailText = u"  mail text\r\n";
  ConfigRecord config_;
  ShownContent shown_;
  std::vector<SentMessage> sent_;
  std::vector<std::u16string> reports_;
  std::vector<std::u16string> opened_;
  // Declared last because it refers to config_ and shown_ and its callbacks write into the vectors
  // above; it is also destroyed before them.
  SelectionService service_{
      config_,
      shown_,
      {.sendToWebProcess =
           [this](const std::string& name, const UserMessageArgs& args) {
             sent_.push_back({name, args});
           },
       .reportSelection = [this](const std::u16string& text) { reports_.push_back(text); },
       .openInBrowser =
           [this](const std::u16string& address) {
             opened_.push_back(address);
             return true;
           },
       .mailToText = [this](std::u16string_view html) { return MailToText(html); }}};
};

constexpr char16_t kOpened[] = u"https://translate.example/?sl=auto&q=";

TEST_F(SelectionServiceTest, ASelectionIsTranslatedAsItCame) {
  ShowHtml("<p>mail</p>");
  Answer(kSelectionForTranslation, u"picked words");
  EXPECT_THAT(opened_, ElementsAre(kOpened + std::u16string(u"picked%20words")));
  EXPECT_THAT(converted, IsEmpty());
  EXPECT_THAT(reports_, IsEmpty());
}

TEST_F(SelectionServiceTest, WithoutASelectionTheShownHtmlIsTranslatedTrimmed) {
  ShowHtml("<p>mail</p>");
  Answer(kSelectionForTranslation, u"");
  EXPECT_THAT(converted, ElementsAre(u"<p>mail</p>"));
  EXPECT_THAT(opened_, ElementsAre(kOpened + std::u16string(u"mail%20text")));
}

TEST_F(SelectionServiceTest, AnAnswerWithoutTheTextCountsAsNoSelection) {
  ShowHtml("<p>mail</p>");
  // The argument list ends after the purpose, so the service must not assume that a second
  // argument exists.
  service_.OnProcessMessage(kMsgVisitDomRet, {kSelectionForTranslation});
  EXPECT_THAT(converted, ElementsAre(u"<p>mail</p>"));
  EXPECT_THAT(opened_, ElementsAre(kOpened + std::u16string(u"mail%20text")));
}

TEST_F(SelectionServiceTest, WithoutASelectionTheShownFileIsReadAsUtf8) {
  shown_.SetUrl(WriteFile("mail.html", "<p>caf\xC3\xA9 \xE4\xBD\xA0\xE5\xA5\xBD</p>"));
  Answer(kSelectionForTranslation, u"");
  // The accented letter takes two bytes in the file and each Chinese character three. The match
  // shows that they were decoded as UTF-8 and not widened byte by byte.
  EXPECT_THAT(converted, ElementsAre(u"<p>café 你好</p>"));
  EXPECT_EQ(opened_.size(), 1u);
}

TEST_F(SelectionServiceTest, NothingToTranslateDoesNothing) {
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
    // All rows use the same service and shown content, so the address is replaced in each one, and
    // the only row with html comes last, setting it after the address.
    shown_.SetUrl(c.shownUrl);
    if (!c.shownHtml.empty()) ShowHtml(ToUtf8(c.shownHtml));
    mailText = c.mailText;
    Answer(kSelectionForTranslation, u"");
    EXPECT_THAT(opened_, IsEmpty()) << c.name;
  }
  // A missing file, a folder and a web address all count as empty content, not as errors. The
  // converter is called for them all the same, hence four empty entries before the blank
  // paragraph.
  EXPECT_THAT(converted, ElementsAre(u"", u"", u"", u"", u"<p> </p>"));
  EXPECT_THAT(sent_, IsEmpty()) << "an answer never asks again";
}

TEST_F(SelectionServiceTest, AShownPipeIsNotRead) {
  const auto pipe = folder_ / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  shown_.SetUrl(FromUtf8(pipe.string()));
  Answer(kSelectionForTranslation, u"");  // would block on open if it were read
  // The pipe is treated like a missing file: the converter gets an empty string.
  EXPECT_THAT(converted, ElementsAre(u""));
}

TEST_F(SelectionServiceTest, TheClientsAnswerBecomesTheSelectionReport) {
  Answer(kSelectionForClient, u"chosen text");
  Answer(kSelectionForClient, u"");
  // Without a text argument the client still gets its report, an empty one, just as for an empty
  // text.
  service_.OnProcessMessage(kMsgVisitDomRet, {kSelectionForClient});
  EXPECT_THAT(reports_, ElementsAre(u"chosen text", u"", u""));
  EXPECT_THAT(opened_, IsEmpty());
}

TEST_F(SelectionServiceTest, OtherMessagesAndPurposesAreIgnored) {
  ShowHtml("<p>mail</p>");
  // None of these may reach a callback: no arguments, another message name, the right name in the
  // wrong case, an unknown purpose number, and a purpose that is not an integer.
  service_.OnProcessMessage(kMsgVisitDomRet, {});
  service_.OnProcessMessage("Msg_VisitDom", {kSelectionForClient, u"x"});
  service_.OnProcessMessage("msg_visitdomret", {kSelectionForClient, u"x"});
  service_.OnProcessMessage(kMsgVisitDomRet, {3, u"x"});
  service_.OnProcessMessage(kMsgVisitDomRet, {0, u"x"});
  service_.OnProcessMessage(kMsgVisitDomRet, {u"1", u"x"});
  service_.OnProcessMessage(kMsgVisitDomRet, {std::monostate{}, u"x"});
  EXPECT_THAT(reports_, IsEmpty());
  EXPECT_THAT(opened_, IsEmpty());
  EXPECT_THAT(converted, IsEmpty());
}

// --- Translating a text -----------------------------------------------------------------------

TEST_F(SelectionServiceTest, OpensTheAddressWithTheEncodedText) {
  service_.Translate(u"hello world/1");
  EXPECT_THAT(opened_, ElementsAre(u"https://translate.example/?sl=auto&q=hello%20world%2f1"));
}

TEST_F(SelectionServiceTest, ALongSelectionIsCutTo1024CharactersBeforeEncoding) {
  // 1000 a, the two line break characters and 22 b make exactly 1024, so the cut falls right
  // before the first c.
  const std::u16string selection =
      std::u16string(1000, u'a') + u"\r\n" + std::u16string(22, u'b') + std::u16string(976, u'c');
  ASSERT_EQ(selection.size(), 2000u);
  service_.Translate(selection);
  // The encoded text has 1000 + 6 + 22 = 1028 characters. If the limit were applied after
  // encoding, the last four b would be lost.
  const std::u16string expected = u"https://translate.example/?sl=auto&q=" +
                                  std::u16string(1000, u'a') + u"%20%20" + std::u16string(22, u'b');
  EXPECT_THAT(opened_, ElementsAre(expected));
}

TEST_F(SelectionServiceTest, LineBreaksBecomeEncodedBlanks) {
  // Each CR and each LF gives its own blank. The pair between three and four is not merged, so it
  // becomes %20%20.
  service_.Translate(u"one\rtwo\nthree\r\nfour");
  EXPECT_THAT(opened_,
              ElementsAre(u"https://translate.example/?sl=auto&q=one%20two%20three%20%20four"));
}

TEST_F(SelectionServiceTest, ChineseTextReachesTheAddressUnencoded) {
  // The full-width comma and exclamation mark stay as they are too; only the ASCII blank is
  // encoded.
  service_.Translate(u"你好，世界！ ok");
  EXPECT_THAT(opened_, ElementsAre(u"https://translate.example/?sl=auto&q=你好，世界！%20ok"));
}

TEST_F(SelectionServiceTest, WithoutAPatternNothingHappens) {
  config_.TranslationURL.clear();
  service_.Translate(u"words");
  // With a pattern, an empty text would ask the web process for the selection. Without one even
  // that request is left out, since its answer could not be opened.
  service_.Translate(u"");
  EXPECT_THAT(opened_, IsEmpty());
  EXPECT_THAT(sent_, IsEmpty());
}

TEST_F(SelectionServiceTest, APatternWithAStrayPercentOpensNothing) {
  // The pattern contains a valid %s, yet the lone percent sign at its end makes the whole address
  // unusable, so nothing is opened at all.
  config_.TranslationURL = u"https://translate.example/?q=%s&tl=50%";
  service_.Translate(u"words");
  EXPECT_THAT(opened_, IsEmpty());
}

TEST_F(SelectionServiceTest, AnEmptyTextAsksTheWebProcessForTheSelection) {
  service_.Translate(u"");
  service_.RequestForClient();
  // Both requests use the same message and differ only in the purpose. The answers tested above
  // carry the same purpose values, which is how the service tells a translation from a client
  // report. Nothing is opened until such an answer arrives.
  EXPECT_THAT(sent_, ElementsAre(SentMessage{kMsgVisitDom, {kSelectionForTranslation}},
                                 SentMessage{kMsgVisitDom, {kSelectionForClient}}));
  EXPECT_THAT(opened_, IsEmpty());
}

// Covers the real conversion that the fixture replaces: only the body counts, and a body of blanks
// gives an empty string.
TEST(PreviewMailText, ConvertsTheBodyOfTheMail) {
  EXPECT_EQ(PreviewMailText(u"<html><head><title>T</title></head><body><p>Hello</p></body></html>"),
            u"Hello");
  EXPECT_EQ(PreviewMailText(u"<p> </p>"), u"");
}

}  // namespace
}  // namespace lira
