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

TEST_F(FormTest, AttachPlacesTheFormAndAnnouncesTheHiddenWindow) {
  StartAttached();
  EXPECT_THAT(windows.parents, ElementsAre(kParent));
  EXPECT_THAT(watches.parents, ElementsAre(kParent));
  EXPECT_EQ(watches.mainLoopWatches, 1);
  EXPECT_EQ(form->Channel().ReportWindow(), kReportWindow);
  const auto reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].DoAction, baResetHandle);
  EXPECT_NE(reports[0].IPCHandle, 0u);
  EXPECT_EQ(reports[0].IPCHandle, form->Channel().MessageWindowHandle());
}

TEST_F(FormTest, AttachToStaleOrNoParentDoesNothing) {
  windows.AddWindow(kReportWindow);
  for (const WindowHandle parent : {0u, kParent}) {
    form->Config().ParentWindow = parent;
    form->Config().IPCHandle = kReportWindow;
    form->AttachToParent();
  }
  EXPECT_THAT(windows.parents, IsEmpty());
  EXPECT_THAT(watches.parents, IsEmpty());
  EXPECT_EQ(form->Channel().ReportWindow(), 0u);
  EXPECT_THAT(windows.posted, IsEmpty());
}

TEST_F(FormTest, BrowserCreationIsRetriedUntilItStarts) {
  form->Config().ViewMode = PreviewMode::vmPreview;
  browsers.failCreation = true;
  form->Show();
  EXPECT_TRUE(windows.shown);
  timers.Advance(900);
  EXPECT_EQ(browsers.attempts, 4);
  browsers.failCreation = false;
  timers.Advance(300);
  timers.Advance(3000);
  EXPECT_EQ(browsers.attempts, 5);
  EXPECT_FALSE(browsers.pageScriptsAsked) << "no page scripts in preview mode";
  EXPECT_THAT(windows.PostedTo(windows.form), IsEmpty()) << "the browser fills the window itself";
}

TEST_F(FormTest, PageScriptsOutsidePreviewMode) {
  form->Config().ViewMode = PreviewMode::vmWebMail;
  form->Show();
  EXPECT_TRUE(browsers.pageScriptsAsked);
}

// --- Exit watch --------------------------------------------------------------------------------

struct ExitWatchCase {
  const char* name;
  bool parentExists;
  const char16_t* reportClass;  // nullptr: the report window is gone
  bool ends;
};

void PrintTo(const ExitWatchCase& c, std::ostream* out) { *out << c.name; }

class ExitWatchTest : public FormTest, public ::testing::WithParamInterface<ExitWatchCase> {};

TEST_P(ExitWatchTest, EndsTheProcessOnTheFourthFailedCheck) {
  const ExitWatchCase& c = GetParam();
  StartAttached();
  if (!c.parentExists) windows.RemoveWindow(kParent);
  windows.RemoveWindow(kReportWindow);
  if (c.reportClass) windows.AddWindow(kReportWindow, c.reportClass);
  timers.Advance(1500);
  EXPECT_EQ(terminations, 0);
  timers.Advance(500);
  EXPECT_EQ(terminations, c.ends ? 1 : 0);
}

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

TEST_F(FormTest, ExitWatchIgnoresWindowsNeverGiven) {
  timers.Advance(5000);
  EXPECT_EQ(terminations, 0);
}

// --- Dropped files -----------------------------------------------------------------------------

class DroppedFilesTest : public FormTest {
 protected:
  void SetUp() override {
    StartAttached();
    TakeReports();
  }
  test::TempFolder folder;
};

TEST_F(DroppedFilesTest, ReportsTheExistingFilesOneALine) {
  const std::u16string first = FromUtf8(folder.Write("a.txt", "x"));
  const std::u16string second = FromUtf8(folder.Write("b c.pdf", "x"));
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
  browsers.events->OnFilesDropped({});
  EXPECT_THAT(TakeReports(), IsEmpty());
}

}  // namespace
}  // namespace lira
