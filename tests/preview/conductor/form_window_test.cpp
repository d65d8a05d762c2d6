// The preview window's place in the client: attaching, the browser's creation, the exit watch
// and files dropped on it.
#include <gmock/gmock.h>

#include "form_fixture.h"
#include "parentlink/ipc_message.h"
#include "support/temp_folder.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using enum BrowserAction;

// Attaching shows in three places: the form's parent is set, the parent is watched, and one report
// tells the client the handle of the hidden window.
TEST_F(FormTest, AttachPlacesTheFormAndAnnouncesTheHiddenWindow) {
  StartAttached();
  EXPECT_THAT(windows.parents, ElementsAre(kParent));
  EXPECT_THAT(watches.parents, ElementsAre(kParent));
  EXPECT_EQ(watches.mainLoopWatches, 1);
  const auto reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].DoAction, baResetHandle);
  EXPECT_NE(reports[0].IPCHandle, 0u);
  // The handle is proved by its effect: the dispatcher must know the window, and closing it must
  // end the loop.
  Post(reports[0].IPCHandle, {WM_CLOSE});
  EXPECT_TRUE(windows.quit) << "the announced window is the form's hidden window";
}

// A start message naming no parent, or one that is gone: the form stays where it is and sends
// nothing, not even to a report window that exists.
class StaleParentTest : public FormTest, public ::testing::WithParamInterface<bool> {};

// With true the handle is kParent, which was never added to the fake's windows; with false it is
// 0.
TEST_P(StaleParentTest, AttachesToNothing) {
  windows.AddWindow(kReportWindow);
  ConfigRecord config;
  config.ParentWindow = GetParam() ? kParent : 0;
  config.IPCHandle = kReportWindow;
  Start(config, ActionOf(baNone));
  // Gives the form something to report. The report window exists, so an empty `posted` comes from
  // the missing parent and not from a missing receiver.
  browsers.events->OnStatusMessage(u"https://example.org/link");
  EXPECT_THAT(windows.parents, IsEmpty());
  EXPECT_THAT(watches.parents, IsEmpty());
  EXPECT_THAT(windows.posted, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(NoneOrGone, StaleParentTest, ::testing::Values(false, true));

// Creation fails only for good (no engine, the sandbox refused, our window gone): it is tried
// once, and the client's requests do nothing without a browser.
TEST_F(FormTest, BrowserCreationIsTriedOnce) {
  // Set before the start, since the browser is created during it.
  browsers.failCreation = true;
  StartAttached();
  EXPECT_TRUE(windows.shown);
  ActionRecord mail = ActionOf(baDisplayHTML);
  mail.DirectHTML = "<p>mail</p>";
  Receive(mail);
  // Leaves three seconds in which a second attempt would show up in `attempts`.
  timers.Advance(3000);
  EXPECT_EQ(browsers.attempts, 1);
  EXPECT_EQ(browsers.browser, nullptr);
  // Closing must still work for a form that never got its browser.
  Post(windows.form, {WM_CLOSE});
  EXPECT_TRUE(windows.quit);
}

TEST_F(FormTest, BrowserFillsTheWindowItself) {
  StartAttached();
  EXPECT_EQ(browsers.attempts, 1);
  // The form sends its own window no message, such as one about its size, on the browser's behalf.
  EXPECT_THAT(windows.PostedTo(windows.form), IsEmpty());
}

class PageScriptModeTest : public FormTest,
                           public ::testing::WithParamInterface<std::pair<PreviewMode, bool>> {};

TEST_P(PageScriptModeTest, OnlyOutsidePreviewMode) {
  ConfigRecord config;
  config.ViewMode = GetParam().first;
  StartAttached(config);
  // The fake's flag starts as true, so the vmPreview row passes only if the form really asked for
  // a browser without page scripts.
  EXPECT_EQ(browsers.pageScriptsAsked, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Modes, PageScriptModeTest,
                         ::testing::Values(std::pair{PreviewMode::vmPreview, false},
                                           std::pair{PreviewMode::vmWebMail, true}));

// --- Exit watch --------------------------------------------------------------------------------

struct ExitWatchCase {
  // Also becomes the end of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  bool parentExists;
  const char16_t* reportClass;  // nullptr: the report window is gone
  // Whether four failed checks in a row are expected to end the process.
  bool ends;
};

// GoogleTest finds this by argument lookup and prints the name in place of the struct's bytes.
void PrintTo(const ExitWatchCase& c, std::ostream* out) { *out << c.name; }

class ExitWatchTest : public FormTest, public ::testing::WithParamInterface<ExitWatchCase> {};

// The times fit a check every 500 ms: three have failed after 1500 ms, which must not end anything
// yet, and the fourth fails at 2000 ms. A row with sound windows stays at 0 throughout.
TEST_P(ExitWatchTest, EndsTheProcessOnTheFourthFailedCheck) {
  const ExitWatchCase& c = GetParam();
  StartAttached();
  if (!c.parentExists) windows.RemoveWindow(kParent);
  // StartAttached added this window with the usual class. It is taken away in every row and comes
  // back with the row's class, or not at all for nullptr.
  windows.RemoveWindow(kReportWindow);
  if (c.reportClass) windows.AddWindow(kReportWindow, c.reportClass);
  timers.Advance(1500);
  EXPECT_EQ(terminations, 0);
  timers.Advance(500);
  EXPECT_EQ(terminations, c.ends ? 1 : 0);
}

// The class name is compared without regard to case but as a whole: other capitals pass, while a
// trailing "2" or an empty name counts as a failure.
const ExitWatchCase kExitWatches[] = {
    {"BothWindowsFine", true, u"TWebMailContentForm", false},
    {"ClassNameInOtherCase", true, u"twebmailcontentFORM", false},
    {"ParentGone", false, u"TWebMailContentForm", true},
    {"ReportWindowOfOtherClass", true, u"TWebMailContentForm2", true},
    {"ReportWindowWithoutClass", true, u"", true},
    {"ReportWindowGone", true, nullptr, true},
};

INSTANTIATE_TEST_SUITE_P(Windows, ExitWatchTest, ::testing::ValuesIn(kExitWatches),
                         [](const auto& info) { return std::string(info.param.name); });

// Three checks fail up to 1500 ms, and the one at 2000 ms finds the parent again and resets the
// count. Three more failures up to 3500 ms therefore end nothing; the fourth in the new row, at
// 4000 ms, does. Without the reset the total would reach four at 2500 ms.
TEST_F(FormTest, ExitWatchCountsOnlyFailuresInARow) {
  StartAttached();
  windows.RemoveWindow(kParent);
  timers.Advance(1500);
  windows.AddWindow(kParent);
  timers.Advance(500);
  windows.RemoveWindow(kParent);
  timers.Advance(1500);
  EXPECT_EQ(terminations, 0);
  timers.Advance(500);
  EXPECT_EQ(terminations, 1);
}

// The form is built but not started, so it has no handles to check, and ten checks' worth of time
// must pass without a failure.
TEST_F(FormTest, ExitWatchIgnoresWindowsNeverGiven) {
  timers.Advance(5000);
  EXPECT_EQ(terminations, 0);
}

// --- Dropped files -----------------------------------------------------------------------------

class DroppedFilesTest : public FormTest {
 protected:
  void SetUp() override {
    StartAttached();
    // Drops the report sent on attaching, so that the tests see only those about dropped files.
    TakeReports();
  }
  test::TempFolder folder;
};

TEST_F(DroppedFilesTest, ReportsTheExistingFilesOneALine) {
  const std::u16string first = FromUtf8(folder.Write("a.txt", "x"));
  const std::u16string second = FromUtf8(folder.Write("b c.pdf", "x"));
  // Of the four paths the folder and the missing file are left out. The two files keep their
  // order, and each name ends with a line break, the last one too.
  browsers.events->OnFilesDropped(
      {first, FromUtf8(folder.MakeFolder("sub")), folder.Path16() + u"/missing.txt", second});
  const auto reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].DoAction, baDragDropFiles);
  EXPECT_EQ(reports[0].DragDropFiles, first + u"\r\n" + second + u"\r\n");
}

TEST_F(DroppedFilesTest, NoExistingFileNoReport) {
  browsers.events->OnFilesDropped(
      {FromUtf8(folder.MakeFolder("sub")), folder.Path16() + u"/missing.txt"});
  // An empty drop must not send a report with an empty list either.
  browsers.events->OnFilesDropped({});
  EXPECT_THAT(TakeReports(), IsEmpty());
}

}  // namespace
}  // namespace lira
