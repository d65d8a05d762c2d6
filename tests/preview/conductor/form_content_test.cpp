// Loading content: the first load, addresses and files, HTML, the refresh copy, the highlight and
// the page script.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "form_fixture.h"
#include "preview/logic/remote_content_messages.h"
#include "support/temp_folder.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using enum BrowserAction;

// --- First load --------------------------------------------------------------------------------

struct StartCase {
  const char* name;
  std::u16string loginUrl;
  BrowserAction startAction;  // baNone: no start message
  std::vector<std::string> calls;
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class StartContentTest : public FormTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartContentTest, LoadsOnceTheBrowserIsInitialised) {
  const StartCase& c = GetParam();
  bool startMessageRead = false;
  if (c.startAction != baNone) {
    ActionRecord action = ActionOf(c.startAction);
    action.Url = u"https://example.org/start";
    action.DirectHTML = "<p>start</p>";
    ConfigRecord config;
    config.LoginURL = c.loginUrl;
    config.Email = u"user@mail.example";
    startMessageRead = form->Channel().Receive(Document(action, &config), true, false);
  } else {
    form->Config().LoginURL = c.loginUrl;
  }
  browsers.failCreation = true;
  StartAttached();
  form->StartContent(startMessageRead);
  timers.Advance(1000);
  EXPECT_THAT(browsers.calls, IsEmpty()) << "nothing before the browser exists";
  browsers.failCreation = false;
  timers.Advance(2000);
  EXPECT_EQ(browsers.calls, c.calls);
  EXPECT_EQ(windows.caption, c.startAction != baNone ? u"user@mail.example" : u"");
}

const StartCase kStarts[] = {
    {"Nothing", u"", baNone, {}},
    {"LoginUrlOnly", u"https://mail.example/login", baNone, {"LoadUri https://mail.example/login"}},
    {"StartMessageDisplay", u"", baDisplayHTML, {"LoadHtml <p>start</p>"}},
    {"StartMessageNavigate", u"", baNavigate, {"LoadUri https://example.org/start"}},
    {"LoginUrlWinsOverStartMessage",
     u"https://mail.example/login",
     baDisplayHTML,
     {"LoadUri https://mail.example/login"}},
};

INSTANTIATE_TEST_SUITE_P(Starts, StartContentTest, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return std::string(info.param.name); });

// The client learns the preview's window from the first report and may send a mail at once:
// that mail wins over the start message's, whether the browser is ready or not yet.
class ClientAfterStartTest : public FormTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ClientAfterStartTest, LaterContentWinsOverTheStartMessage) {
  ActionRecord start = ActionOf(baDisplayHTML);
  start.DirectHTML = "<p>start</p>";
  const bool startMessageRead = form->Channel().Receive(Document(start), true, false);
  browsers.failCreation = !GetParam();
  StartAttached();
  form->StartContent(startMessageRead);
  ActionRecord mail = ActionOf(baDisplayHTML);
  mail.DirectHTML = "<p>client</p>";
  Receive(mail);
  browsers.failCreation = false;
  timers.Advance(1000);
  EXPECT_THAT(browsers.calls, ElementsAre("LoadHtml <p>client</p>"));
}

INSTANTIATE_TEST_SUITE_P(BrowserReady, ClientAfterStartTest, ::testing::Values(true, false));

// --- Addresses, files and HTML -----------------------------------------------------------------

class ContentTest : public FormTest {
 protected:
  void SetUp() override { StartAttached(); }
  test::TempFolder folder;
};

TEST_F(ContentTest, NavigateRecordsTheAddress) {
  form->Content().DisplayHtml("<p>old</p>");
  form->Content().NavigateTo(u"https://example.org/a");
  EXPECT_EQ(form->Content().Shown().Url(), u"https://example.org/a");
  EXPECT_EQ(form->Content().Shown().Html(), "");
}

TEST_F(ContentTest, NavigateWithEmptyAddressLoadsTheLastOneAndKeepsTheRecord) {
  form->Content().NavigateTo(u"https://example.org/a");
  timers.RunIdle();
  form->Content().NavigateTo(u"");
  timers.RunIdle();
  EXPECT_THAT(browsers.calls,
              ElementsAre("LoadUri https://example.org/a", "LoadUri https://example.org/a"));
  EXPECT_EQ(form->Content().Shown().Url(), u"https://example.org/a");
}

TEST_F(ContentTest, NavigateWithEmptyAddressAfterHtmlLoadsEmptyAddress) {
  form->Content().DisplayHtml("<p>mail</p>");
  browsers.calls.clear();
  form->Content().NavigateTo(u"");
  timers.RunIdle();
  EXPECT_THAT(browsers.calls, ElementsAre("LoadUri "));
  EXPECT_EQ(form->Content().Shown().Html(), "<p>mail</p>");
}

TEST_F(ContentTest, LocalPaths) {
  const std::u16string file = FromUtf8(folder.Write("mail.html", "x"));
  const std::u16string missing = folder.Path16() + u"/missing.html";
  for (const std::u16string& target :
       {file, missing, folder.Path16(), std::u16string(u"file:///no/such/file.html")}) {
    form->Content().NavigateTo(target);
    timers.RunIdle();
  }
  EXPECT_THAT(browsers.calls,
              ElementsAre("LoadUri file://" + folder.Path() + "/mail.html", "LoadUri about:blank",
                          "LoadUri about:blank", "LoadUri file:///no/such/file.html"));
  EXPECT_EQ(form->Content().Shown().Url(), u"file:///no/such/file.html");
}

TEST_F(ContentTest, MissingLocalPathIsStillRecorded) {
  const std::u16string missing = folder.Path16() + u"/missing.html";
  form->Content().NavigateTo(missing);
  EXPECT_EQ(form->Content().Shown().Url(), missing);
}

TEST_F(ContentTest, DisplayHtmlRecordsTheHtml) {
  form->Content().NavigateTo(u"https://example.org/a");
  form->Content().DisplayHtml("<p>mail</p>");
  EXPECT_EQ(form->Content().Shown().Html(), "<p>mail</p>");
  EXPECT_EQ(form->Content().Shown().Url(), u"");
}

TEST_F(ContentTest, EmptyHtmlShowsBlankAndLeavesNothingRecorded) {
  form->Content().NavigateTo(u"https://example.org/a");
  browsers.calls.clear();
  form->Content().DisplayHtml("");
  timers.RunIdle();
  EXPECT_THAT(browsers.calls, ElementsAre("LoadUri about:blank"));
  EXPECT_EQ(form->Content().Shown().Url(), u"");
  EXPECT_EQ(form->Content().Shown().Html(), "");
}

// --- Refresh -----------------------------------------------------------------------------------

TEST_F(ContentTest, RefreshOfHtmlLoadsAPrivateCopy) {
  form->Config().TempDirectory = folder.Path16();
  form->Content().DisplayHtml("<p>Grüße</p>");
  browsers.calls.clear();
  Receive(ActionOf(baRefresh));
  timers.RunIdle();

  const std::u16string copy = form->Content().Shown().Url();
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(form->Content().Shown().Html(), "");
  EXPECT_EQ(std::filesystem::path(ToUtf8(copy)).parent_path(), folder.Path());
  EXPECT_TRUE(copy.ends_with(u".html"));
  struct stat info {};
  ASSERT_EQ(stat(ToUtf8(copy).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::ifstream in(ToUtf8(copy), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(bytes,
            "\xEF\xBB\xBF<p>Gr\xC3\xBC\xC3\x9F"
            "e</p>");
  EXPECT_THAT(browsers.calls, ElementsAre("LoadUri file://" + ToUtf8(copy)));

  Receive(ActionOf(baRefresh));
  timers.RunIdle();
  EXPECT_THAT(browsers.calls, ElementsAre("LoadUri file://" + ToUtf8(copy), "Reload"))
      << "the copy is now an address";
}

TEST_F(ContentTest, RefreshOfHtmlWithoutTempFolderLoadsEmptyAddress) {
  for (const std::u16string& temp : {std::u16string(), folder.Path16() + u"/missing",
                                     FromUtf8(folder.Write("plain-file", "x"))}) {
    form->Config().TempDirectory = temp;
    form->Content().DisplayHtml("<p>mail</p>");
    timers.RunIdle();
    browsers.calls.clear();
    Receive(ActionOf(baRefresh));
    timers.RunIdle();
    EXPECT_THAT(browsers.calls, ElementsAre("LoadUri ")) << ToUtf8(temp);
    EXPECT_EQ(form->Content().Shown().Html(), "<p>mail</p>");
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1)
      << "nothing written";
}

// --- Highlight ---------------------------------------------------------------------------------

TEST_F(ContentTest, HighlightFollowsEachLoadOfOursUntilChanged) {
  ActionRecord search = ActionOf(baSearchAndHighlight);
  search.HighlightText = u"Invoice";
  Receive(search);
  timers.Advance(1000);
  EXPECT_THAT(browsers.calls, IsEmpty()) << "only after the next load";

  form->Content().NavigateTo(u"https://example.org/a");
  timers.Advance(1000);
  EXPECT_THAT(browsers.calls, ElementsAre("LoadUri https://example.org/a")) << "once it has loaded";
  browsers.browser->CompleteLoad(u"https://example.org/a");
  browsers.browser->PageLoad(u"https://example.org/a2");  // the page's own: not highlighted
  form->Content().DisplayHtml("<p>mail</p>");
  timers.Advance(0);
  browsers.browser->CompleteLoad(u"about:blank");
  search.HighlightText = u"";
  Receive(search);
  form->Content().NavigateTo(u"https://example.org/b");
  timers.Advance(0);
  browsers.browser->CompleteLoad(u"https://example.org/b");
  EXPECT_THAT(browsers.calls,
              ElementsAre("LoadUri https://example.org/a", "Find Invoice", "LoadHtml <p>mail</p>",
                          "Find Invoice", "LoadUri https://example.org/b", "StopFinding"));
}

TEST_F(ContentTest, HighlightOfAMailLeftBeforeItLoadedIsNotApplied) {
  ActionRecord search = ActionOf(baSearchAndHighlight);
  search.HighlightText = u"Invoice";
  Receive(search);
  form->Content().DisplayHtml("<p>first</p>");
  timers.Advance(0);
  // The first mail's load is under way when the next one comes: its end is not the next's.
  browsers.browser->CompleteLoad(u"about:blank");
  form->Content().DisplayHtml("<p>second</p>");
  timers.Advance(0);
  browsers.events->OnLoadEvent(LoadEvent::Finished);
  EXPECT_THAT(browsers.calls,
              ElementsAre("LoadHtml <p>first</p>", "Find Invoice", "LoadHtml <p>second</p>"));
}

// --- Page script -------------------------------------------------------------------------------

class PageScriptTest : public ContentTest {
 protected:
  static constexpr char16_t kScript[] = u"//match:/account/login\r\nfill();";
  static constexpr char kRun[] = "ExecuteJavaScript //match:/account/login\r\nfill();";

  void SetUp() override {
    form->Config().ExecuteScripts = true;
    form->Config().Script = kScript;
    ContentTest::SetUp();
  }
};

TEST_F(PageScriptTest, RunsOnceAtTheEndOfEachMatchingLoad) {
  browsers.browser->PageLoad(u"https://mail.example/account/login");
  EXPECT_THAT(browsers.calls, ElementsAre(kRun));
  timers.Advance(1000);
  browsers.browser->PageLoad(u"https://mail.example/account/login?retry=1");
  timers.Advance(1000);
  EXPECT_THAT(browsers.calls, ElementsAre(kRun, kRun));
}

TEST_F(PageScriptTest, RunsAfterOurOwnLoadToo) {
  form->Content().NavigateTo(u"https://mail.example/account/login");
  timers.Advance(0);
  browsers.browser->CompleteLoad(u"https://mail.example/account/login");
  EXPECT_THAT(browsers.calls, ElementsAre("LoadUri https://mail.example/account/login", kRun));
}

TEST_F(PageScriptTest, OtherPagesDoNotRunIt) {
  browsers.browser->PageLoad(u"https://mail.example/inbox");
  browsers.browser->PageLoad(u"https://mail.example/Account/Login");
  timers.Advance(1000);
  EXPECT_THAT(browsers.calls, IsEmpty());
}

TEST_F(PageScriptTest, NeedsExecuteScripts) {
  form->Config().ExecuteScripts = false;
  browsers.browser->PageLoad(u"https://mail.example/account/login");
  timers.Advance(1000);
  EXPECT_THAT(browsers.calls, IsEmpty());
}

// The conductor's part in blocking remote content: the rule reaches the engine before the load,
// the report names the blocked address, and the reports after it carry no address.
TEST_F(FormTest, BlockedRemoteContentIsReportedWithItsAddressOnly) {
  StartAttached();
  TakeReports();
  ConfigRecord config = form->Config();
  config.RemoteContent = 2;
  ActionRecord mail = ActionOf(baDisplayHTML);
  mail.DirectHTML = "<img src=http://t.example/p.gif>";
  Receive(mail, &config);
  timers.Advance(1000);
  ASSERT_NE(browsers.browser, nullptr);
  EXPECT_THAT(browsers.calls,
              ElementsAre("RemoteContent 1 1", "LoadHtml <img src=http://t.example/p.gif>"));
  browsers.events->OnProcessMessage(kMsgRemoteContentBlocked,
                                    {std::int32_t{1}, std::u16string(u"http://t.example/p.gif")});
  browsers.browser->CompleteLoad(u"about:blank");
  browsers.events->OnStatusMessage(u"https://example.org/");
  const auto reports = TakeReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].DoAction, baRemoteContentBlocked);
  EXPECT_EQ(reports[0].Url, u"http://t.example/p.gif");
  EXPECT_EQ(reports[1].DoAction, baHintStr);
  EXPECT_EQ(reports[1].Url, u"");
}

}  // namespace
}  // namespace lira
