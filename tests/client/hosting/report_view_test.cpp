// What the C API's callback receives for each kind of report.
#include "client/hosting/report_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lira {
namespace {

// The list ends with a null pointer, not a count, so even a report without files must supply a
// pointer to a terminator. The names are copied into strings and no longer depend on the view.
std::vector<std::string> Files(const lira_preview_report& report) {
  std::vector<std::string> files;
  for (const char* const* file = report.files; *file; ++file) files.emplace_back(*file);
  return files;
}

TEST(ReportViewTest, EachCodeCarriesItsOwnField) {
  struct Case {
    BrowserAction code;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*fill)(ActionRecord&);
    const char* text;
    const char* params;
    const char* selection;
  };
  const Case cases[] = {
      {BrowserAction::baMailTo, [](ActionRecord& r) { r.MailTo = u"ann@example.org"; },
       "ann@example.org", "", ""},
      {BrowserAction::baHintStr, [](ActionRecord& r) { r.HintStr = u"https://example.org/ä"; },
       "https://example.org/ä", "", ""},
      {BrowserAction::baCallback,
       [](ActionRecord& r) {
         r.CallbackAction = u"open";
         r.CallbackParams = u"id=7";
       },
       "open", "id=7", ""},
      {BrowserAction::baGetSelectedHtml, [](ActionRecord& r) { r.SelectedHtml = u"chosen"; }, "",
       "", "chosen"},
      // Fields of other reports, which every report repeats, stay out.
      {BrowserAction::baResetHandle, [](ActionRecord& r) { r.HintStr = u"stale"; }, "", "", ""},
  };
  for (const Case& c : cases) {
    ActionRecord report;
    report.DoAction = c.code;
    c.fill(report);
    ReportView view(report);
    const lira_preview_report& got = view.Get();
    // Names the report code in each failure below, because all cases share these lines.
    SCOPED_TRACE(static_cast<int>(c.code));
    EXPECT_EQ(got.code, static_cast<int>(c.code));
    EXPECT_STREQ(got.text, c.text);
    EXPECT_STREQ(got.params, c.params);
    EXPECT_STREQ(got.selection, c.selection);
    EXPECT_TRUE(Files(got).empty());
  }
}

TEST(ReportViewTest, RemoteContentBlockedCarriesTheAddress) {
  ActionRecord report;
  // The code comes from the C API's constant and is cast, because DoAction takes a BrowserAction.
  report.DoAction = static_cast<BrowserAction>(LIRA_PREVIEW_REPORT_REMOTE_CONTENT_BLOCKED);
  report.Url = u"https://tracker.example/pixel.png";
  ReportView view(report);
  EXPECT_STREQ(view.Get().text, "https://tracker.example/pixel.png");
}

TEST(ReportViewTest, DroppedFilesArriveAsAList) {
  ActionRecord report;
  report.DoAction = BrowserAction::baDragDropFiles;
  // Every path ends in CR LF, the last one too, and the first holds a space. Two entries must come
  // out: the space does not split a name and the final line end adds no empty third.
  report.DragDropFiles = u"/home/ann/a b.pdf\r\n/home/ann/c.txt\r\n";
  ReportView view(report);
  EXPECT_EQ(Files(view.Get()), (std::vector<std::string>{"/home/ann/a b.pdf", "/home/ann/c.txt"}));
}

TEST(ReportViewTest, FileListsSplitOnEitherLineEnd) {
  // The blank line between /b and /c yields no entry, so four line ends still give three names.
  EXPECT_EQ(SplitFileList("/a\n/b\r\n\r\n/c"), (std::vector<std::string>{"/a", "/b", "/c"}));
  EXPECT_TRUE(SplitFileList("").empty());
}

TEST(ReportViewTest, StateAndCrash) {
  ActionRecord report;
  report.DoAction = BrowserAction::baStateChanged;
  // Only the backward flag is set, so the forward one must come out as 0 from the record's
  // default.
  report.CanPrior = true;
  ReportView state(report);
  EXPECT_EQ(state.Get().can_go_back, 1);
  EXPECT_EQ(state.Get().can_go_forward, 0);
  ReportView crash = ReportView::Crash();
  EXPECT_EQ(crash.Get().code, LIRA_PREVIEW_REPORT_CRASHED);
  // EXPECT_STREQ tells a null pointer from an empty string, so this also requires a non-null text
  // in a crash report.
  EXPECT_STREQ(crash.Get().text, "");
}

}  // namespace
}  // namespace lira
