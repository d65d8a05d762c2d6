// The preview's content on a fake browser: the first load, addresses and files, HTML, the
// record of what is shown, the refresh copy, the highlight and the page script.
// GoogleTest first: Xlib defines None and Bool as macros.
#include <gmock/gmock.h>
// clang-format off
#include "preview/conductor/preview_content.h"
// clang-format on
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "form_fakes.h"
#include "platform/files/local_file.h"
#include "support/temp_folder.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The content with a browser that is ready, its load events handed back to it.
class PreviewContentTest : public ::testing::Test, public IBrowserEvents {
 protected:
  // The order matters to the tests below: the content gets its browser first and is then told that
  // it is ready.
  void SetUp() override {
    content.SetBrowser(&browser);
    content.Ready();
  }
  // `browser` is declared after `content` and so destroyed before it. Taking it away here keeps
  // the content from ending with a pointer to a destroyed browser.
  void TearDown() override { content.SetBrowser(nullptr); }

  void OnReady() override {}
  // Closes the circle: the fake browser reports its loads to this class, which passes them to the
  // content as the form would.
  void OnLoadEvent(LoadEvent event) override { content.OnLoadEvent(event); }
  void OnProcessMessage(const std::string&, const UserMessageArgs&) override {}
  void OnStatusMessage(const std::u16string&) override {}
  void OnFilesDropped(const std::vector<std::u16string>&) override {}

  // Tests change this record after the content is built, and the content goes by the new values,
  // so it must outlive both the channel and the content.
  ConfigRecord config;
  FakeWindowSystem windows;
  MessageDispatcher dispatcher{nullptr};
  ClientChannel channel{
      windows, dispatcher, config, {.perform = [](BrowserAction) {}, .close = [] {}}};
  FakeTimerFactory timers;
  PreviewContent content{
      config,
      channel,
      {.whenIdle = [this](std::function<void()> work) { timers.RunWhenIdle(std::move(work)); },
       .fileExists = [](const std::u16string& path) { return FileExists(path); }}};
  std::vector<std::string> calls;
  // The content is also the guard this browser asks about loads, and `calls` takes its record, so
  // both must be declared before it.
  FakeBrowserEngine browser{calls, content, *this};
  test::TempFolder folder;
};

// Requests before there is a browser only update the record.
class NoBrowserTest : public PreviewContentTest {
 protected:
  // Leaves out the base's steps on purpose: the content has no browser and is not ready.
  void SetUp() override {}
};

TEST_F(NoBrowserTest, KeepsTheRecordOfTheLastRequest) {
  content.NavigateTo(u"https://example.org/a");
  content.DisplayHtml("<p>mail</p>");
  content.Refresh();
  content.SetZoom(150);
  // Runs the idle work and a second of timers, so that a load merely put off would show in
  // `calls`.
  timers.Advance(1000);
  EXPECT_EQ(content.Shown().Html(), "<p>mail</p>");
  EXPECT_THAT(calls, IsEmpty());
}

// --- Addresses, files and HTML -----------------------------------------------------------------

TEST_F(PreviewContentTest, NavigateRecordsTheAddress) {
  content.DisplayHtml("<p>old</p>");
  content.NavigateTo(u"https://example.org/a");
  EXPECT_EQ(content.Shown().Url(), u"https://example.org/a");
  EXPECT_EQ(content.Shown().Html(), "");
}

// An empty address means the recorded one again. The record itself is not overwritten with the
// empty text.
TEST_F(PreviewContentTest, NavigateWithEmptyAddressLoadsTheLastOneAndKeepsTheRecord) {
  content.NavigateTo(u"https://example.org/a");
  // Work handed to `whenIdle` waits until the test runs it, so the first load is finished with
  // before the second request.
  timers.RunIdle();
  content.NavigateTo(u"");
  timers.RunIdle();
  EXPECT_THAT(calls, ElementsAre("LoadUri https://example.org/a", "LoadUri https://example.org/a"));
  EXPECT_EQ(content.Shown().Url(), u"https://example.org/a");
}

// While HTML is shown no address is recorded, so the empty one is loaded as it is, and the HTML
// stays in the record.
TEST_F(PreviewContentTest, NavigateWithEmptyAddressAfterHtmlLoadsEmptyAddress) {
  content.DisplayHtml("<p>mail</p>");
  calls.clear();
  content.NavigateTo(u"");
  timers.RunIdle();
  EXPECT_THAT(calls, ElementsAre("LoadUri "));
  EXPECT_EQ(content.Shown().Html(), "<p>mail</p>");
}

TEST_F(PreviewContentTest, LocalPaths) {
  const std::u16string file = FromUtf8(folder.Write("mail.html", "x"));
  const std::u16string missing = folder.Path16() + u"/missing.html";
  for (const std::u16string& target :
       {file, missing, folder.Path16(), std::u16string(u"file:///no/such/file.html")}) {
    content.NavigateTo(target);
    timers.RunIdle();
  }
  EXPECT_THAT(calls,
              ElementsAre("LoadUri file://" + folder.Path() + "/mail.html", "LoadUri about:blank",
                          "LoadUri about:blank", "LoadUri file:///no/such/file.html"));
  EXPECT_EQ(content.Shown().Url(), u"file:///no/such/file.html");
}

TEST_F(PreviewContentTest, MissingLocalPathIsStillRecorded) {
  const std::u16string missing = folder.Path16() + u"/missing.html";
  content.NavigateTo(missing);
  // The record keeps the path that was asked for, not the about:blank loaded in its place.
  EXPECT_EQ(content.Shown().Url(), missing);
}

TEST_F(PreviewContentTest, DisplayHtmlRecordsTheHtml) {
  content.NavigateTo(u"https://example.org/a");
  content.DisplayHtml("<p>mail</p>");
  EXPECT_EQ(content.Shown().Html(), "<p>mail</p>");
  // HTML and address replace each other in the record: DisplayHtml clears the address, as
  // NavigateTo clears the HTML.
  EXPECT_EQ(content.Shown().Url(), u"");
}

TEST_F(PreviewContentTest, EmptyHtmlShowsBlankAndLeavesNothingRecorded) {
  content.NavigateTo(u"https://example.org/a");
  calls.clear();
  // Empty HTML is shown as about:blank, and that address is not recorded, so both parts of the
  // record end up empty.
  content.DisplayHtml("");
  timers.RunIdle();
  EXPECT_THAT(calls, ElementsAre("LoadUri about:blank"));
  EXPECT_EQ(content.Shown().Url(), u"");
  EXPECT_EQ(content.Shown().Html(), "");
}

// --- Refresh -----------------------------------------------------------------------------------

TEST_F(PreviewContentTest, RefreshOfHtmlLoadsAPrivateCopy) {
  // Refresh writes the HTML to a file in this folder and loads that file, since a mail shown as
  // HTML has no address to load again.
  config.TempDirectory = folder.Path16();
  content.DisplayHtml("<p>Grüße</p>");
  calls.clear();
  content.Refresh();
  timers.RunIdle();

  const std::u16string copy = content.Shown().Url();
  ASSERT_FALSE(copy.empty());
  // The copy takes the HTML's place in the record, which is what makes the second refresh below a
  // plain reload.
  EXPECT_EQ(content.Shown().Html(), "");
  EXPECT_EQ(std::filesystem::path(ToUtf8(copy)).parent_path(), folder.Path());
  EXPECT_TRUE(copy.ends_with(u".html"));
  struct stat info {};
  ASSERT_EQ(stat(ToUtf8(copy).c_str(), &info), 0);
  // Only the owner may read or write the copy, as it holds the mail's text.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::ifstream in(ToUtf8(copy), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  // The file begins with the UTF-8 byte order mark. The literal is split before the "e" because a
  // hex escape takes every hex digit that follows, and \x9Fe would be one value too large for a
  // char.
  EXPECT_EQ(bytes,
            "\xEF\xBB\xBF<p>Gr\xC3\xBC\xC3\x9F"
            "e</p>");
  EXPECT_THAT(calls, ElementsAre("LoadUri file://" + ToUtf8(copy)));

  content.Refresh();
  timers.RunIdle();
  EXPECT_THAT(calls, ElementsAre("LoadUri file://" + ToUtf8(copy), "Reload"))
      << "the copy is now an address";
}

TEST_F(PreviewContentTest, RefreshOfHtmlWithoutTempFolderLoadsEmptyAddress) {
  // Three folders that cannot take the copy: none named, one that does not exist, and a plain file
  // in a folder's place.
  for (const std::u16string& temp : {std::u16string(), folder.Path16() + u"/missing",
                                     FromUtf8(folder.Write("plain-file", "x"))}) {
    config.TempDirectory = temp;
    content.DisplayHtml("<p>mail</p>");
    // Runs the mail's own load before `calls` is cleared, so that what follows belongs to the
    // refresh.
    timers.RunIdle();
    calls.clear();
    content.Refresh();
    timers.RunIdle();
    EXPECT_THAT(calls, ElementsAre("LoadUri ")) << ToUtf8(temp);
    // A failed copy leaves the HTML recorded, so what is shown is not lost to a later refresh.
    EXPECT_EQ(content.Shown().Html(), "<p>mail</p>");
  }
  // The one entry is "plain-file", which the test wrote itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1)
      << "nothing written";
}

// --- Highlight ---------------------------------------------------------------------------------

TEST_F(PreviewContentTest, HighlightFollowsEachLoadOfOursUntilChanged) {
  // Setting the highlight searches nothing at once. It is applied when a load that the content
  // asked for has finished, and again after each such load until it is changed.
  content.SetHighlight(u"Invoice");
  timers.Advance(1000);
  EXPECT_THAT(calls, IsEmpty()) << "only after the next load";

  content.NavigateTo(u"https://example.org/a");
  timers.Advance(1000);
  EXPECT_THAT(calls, ElementsAre("LoadUri https://example.org/a")) << "once it has loaded";
  browser.CompleteLoad(u"https://example.org/a");
  browser.PageLoad(u"https://example.org/a2");  // the page's own: not highlighted
  content.DisplayHtml("<p>mail</p>");
  // Moves no time but runs the idle work, so that the load has been given to the browser before it
  // is completed.
  timers.Advance(0);
  browser.CompleteLoad(u"about:blank");
  // An empty highlight also waits for the next load of ours, and then ends the search with
  // StopFinding instead of starting one with Find.
  content.SetHighlight(u"");
  content.NavigateTo(u"https://example.org/b");
  timers.Advance(0);
  browser.CompleteLoad(u"https://example.org/b");
  EXPECT_THAT(calls,
              ElementsAre("LoadUri https://example.org/a", "Find Invoice", "LoadHtml <p>mail</p>",
                          "Find Invoice", "LoadUri https://example.org/b", "StopFinding"));
}

TEST_F(PreviewContentTest, HighlightOfAMailLeftBeforeItLoadedIsNotApplied) {
  content.SetHighlight(u"Invoice");
  content.DisplayHtml("<p>first</p>");
  timers.Advance(0);
  // The first mail's load is under way when the next one comes: its end is not the next's.
  browser.CompleteLoad(u"about:blank");
  content.DisplayHtml("<p>second</p>");
  timers.Advance(0);
  // This end goes straight to the content, without the browser having asked about or started the
  // second load. It is not taken for that load's end, so no second Find follows.
  content.OnLoadEvent(LoadEvent::Finished);
  EXPECT_THAT(calls,
              ElementsAre("LoadHtml <p>first</p>", "Find Invoice", "LoadHtml <p>second</p>"));
}

// --- Page script -------------------------------------------------------------------------------

class PageScriptTest : public PreviewContentTest {
 protected:
  // The first line names the pages the script is for. It is a comment in JavaScript too, so the
  // whole text can be run as it stands, as kRun expects.
  static constexpr char16_t kScript[] = u"//match:/account/login\r\nfill();";
  static constexpr char kRun[] = "ExecuteJavaScript //match:/account/login\r\nfill();";

  // The script is in the record before the content is told that its browser is ready.
  void SetUp() override {
    config.ExecuteScripts = true;
    config.Script = kScript;
    PreviewContentTest::SetUp();
  }
};

TEST_F(PageScriptTest, RunsOnceAtTheEndOfEachMatchingLoad) {
  browser.PageLoad(u"https://mail.example/account/login");
  EXPECT_THAT(calls, ElementsAre(kRun));
  // A second passes after each load, in which a repeated run would show. The next matching load
  // runs the script again, and the query after the path does not stop the match.
  timers.Advance(1000);
  browser.PageLoad(u"https://mail.example/account/login?retry=1");
  timers.Advance(1000);
  EXPECT_THAT(calls, ElementsAre(kRun, kRun));
}

// Covers a load that the content asked for itself, where the tests around it use loads begun by
// the page.
TEST_F(PageScriptTest, RunsAfterOurOwnLoadToo) {
  content.NavigateTo(u"https://mail.example/account/login");
  timers.Advance(0);
  browser.CompleteLoad(u"https://mail.example/account/login");
  EXPECT_THAT(calls, ElementsAre("LoadUri https://mail.example/account/login", kRun));
}

TEST_F(PageScriptTest, OtherPagesDoNotRunIt) {
  browser.PageLoad(u"https://mail.example/inbox");
  // The same path in other capitals does not match: the comparison minds case.
  browser.PageLoad(u"https://mail.example/Account/Login");
  timers.Advance(1000);
  EXPECT_THAT(calls, IsEmpty());
}

TEST_F(PageScriptTest, NeedsExecuteScripts) {
  // Changed after SetUp and still obeyed, so the switch is read when a page has loaded and not
  // when the content became ready.
  config.ExecuteScripts = false;
  browser.PageLoad(u"https://mail.example/account/login");
  timers.Advance(1000);
  EXPECT_THAT(calls, IsEmpty());
}

}  // namespace
}  // namespace lira
