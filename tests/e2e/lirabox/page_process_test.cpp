// The page's web process ends under the shown mail (killed as the system's out-of-memory killer
// would): the real lirabox shows the mail again, and a notice of its own once the mail keeps
// ending its process, under the display of scripts/with-display.sh.
#include <signal.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "e2e/lirabox/colour_mail.h"
#include "soak/process_memory.h"
#include "support/display/preview_fixture.h"
#include "support/display/screen.h"

namespace lira::test {
namespace {

using namespace std::chrono_literals;

constexpr auto kShowTimeout = 60s;  // a new web process starts slowly on a busy machine
constexpr double kShownShare = 0.8;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr int kMostKills = 12;

// The web processes among the descendants of `root`: WebKit starts them through its sandbox
// (bubblewrap), so they are not lirabox's children.
std::set<pid_t> WebProcessesUnder(pid_t root) {
  std::set<pid_t> web;
  for (const ChildMemory& child : DescendantsMemory(root)) {
    if (child.name.starts_with("WebKitWebProces")) web.insert(child.pid);  // 15 characters
  }
  return web;
}

class PageProcess : public PreviewFixture {
 protected:
  std::set<pid_t> WebProcesses() { return WebProcessesUnder(client_.Process().Pid()); }

  // Kills the page's web processes and waits until WebKit has started another one.
  bool KillPageProcess() {
    std::set<pid_t> killed;
    if (!WaitFor([&] { return !(killed = WebProcesses()).empty(); }, kShowTimeout)) return false;
    for (const pid_t pid : killed) kill(pid, SIGKILL);
    return WaitFor(
        [&] {
          for (const pid_t pid : WebProcesses()) {
            if (killed.count(pid) == 0) return true;
          }
          return false;
        },
        kShowTimeout);
  }

  // The client's window is drawn anew, as after a resize; a preview that lost its page paints
  // it white.
  void Repaint() {
    Resize(parent_, 590, 390);
    WaitUntilFilling(parent_, 590, 390);
    Resize(parent_, 600, 400);
    WaitUntilFilling(parent_, 600, 400);
  }

  bool Shows(std::uint32_t colour) {
    const Snapshot screen(display_, parent_);
    return !screen.Empty() && static_cast<double>(screen.Count(colour)) >=
                                  kShownShare * screen.Width() * screen.Height();
  }

  bool ShowsBlueBlock(int width, int height) {
    const Snapshot screen(display_, parent_);
    return std::abs(screen.WidestRun(kBlue) - width) <= 1 &&
           std::abs(screen.TallestRun(kBlue) - height) <= 1;
  }

  // The notice: text on the page's white.
  bool ShowsNotice() {
    const Snapshot screen(display_, parent_);
    return Shows(kWhite) && screen.Count(kBlack) > 0;
  }
};

TEST_F(PageProcess, TheMailComesBackUntilItKeepsEndingItsProcess) {
  const std::uint32_t mail = MailColour(1);
  ASSERT_NE(StartShown(PreviewConfig(), ShowHtml(ColourMail(mail, MailSize::Tiny))), 0u);
  ASSERT_TRUE(WaitFor([&] { return Shows(mail); }, kShowTimeout));
  const std::size_t reportsBefore = reports_.size();

  for (int round = 1; round <= 2; ++round) {
    ASSERT_TRUE(KillPageProcess()) << "round " << round;
    Repaint();
    EXPECT_TRUE(WaitFor([&] { return Shows(mail); }, kShowTimeout)) << "round " << round;
  }
  // Showing it again told the client nothing.
  EXPECT_EQ(reports_.size(), reportsBefore);

  // A mail that keeps ending its process: the third end within 10 s gives it up. Should the
  // machine be too slow for three within 10 s, the mail comes back and the next kill counts.
  bool notice = false;
  for (int kills = 0; kills < kMostKills && !notice; ++kills) {
    ASSERT_TRUE(KillPageProcess());
    Repaint();
    ASSERT_TRUE(WaitFor([&] { return (notice = ShowsNotice()) || Shows(mail); }, kShowTimeout));
  }
  EXPECT_TRUE(notice);
  EXPECT_FALSE(client_.Process().WaitForExit(0ms).has_value()) << "lirabox ended";

  // The next mail shows, and its process ends once without giving it up.
  const std::uint32_t next = MailColour(2);
  ASSERT_TRUE(client_.Send(ShowHtml(ColourMail(next, MailSize::Tiny))));
  EXPECT_TRUE(WaitFor([&] { return Shows(next); }, kShowTimeout));
  ASSERT_TRUE(KillPageProcess());
  Repaint();
  EXPECT_TRUE(WaitFor([&] { return Shows(next); }, kShowTimeout));
  CloseAndExpectExit();
}

TEST_F(PageProcess, TheMailComesBackWithItsZoomAndHighlight) {
  ActionRecord zoom = Action(BrowserAction::baSetZoom);
  zoom.ZoomPercent = 150;  // level 3: 1.2^3
  ASSERT_NE(StartShown(PreviewConfig(), zoom), 0u);
  ActionRecord search = Action(BrowserAction::baSearchAndHighlight);
  search.HighlightText = u"needle";
  ASSERT_TRUE(client_.Send(search));
  ASSERT_TRUE(
      client_.Send(ShowHtml(u"<body style='margin:0;background:#fff'>"
                            u"<div style='background:#0000ff;width:250px;height:100px'></div>"
                            u"<p>hay needle hay</p></body>")));
  const int width = static_cast<int>(std::lround(250 * std::pow(1.2, 3)));
  const int height = static_cast<int>(std::lround(100 * std::pow(1.2, 3)));
  ASSERT_TRUE(WaitFor([&] { return ShowsBlueBlock(width, height); }, kShowTimeout));
  ASSERT_TRUE(WaitForSelection(u"needle"));

  ASSERT_TRUE(KillPageProcess());
  Repaint();
  EXPECT_TRUE(WaitFor([&] { return ShowsBlueBlock(width, height); }, kShowTimeout))
      << "blue block " << Snapshot(display_, parent_).WidestRun(kBlue) << " wide, expected "
      << width;
  // The new process has no selection until the highlight is made again.
  EXPECT_TRUE(WaitForSelection(u"needle"));
  CloseAndExpectExit();
}

}  // namespace
}  // namespace lira::test
