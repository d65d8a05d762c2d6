/*
 * Tests a watch that ends its own process once a window has gone. The window belongs to the test
 * while the watch runs in a peer process, since the expected result is the end of that process.
 * The fixture starts the peer and waits for its first line; a test then destroys windows or sends
 * commands and judges by answer lines and exit code.
 */
#include <gtest/gtest.h>

#include "child_process.h"
#include "peer_protocol.h"
#include "support/test_window.h"

namespace lira {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr auto kAnswerTime = seconds(20);

// Windows of this process for a peer to watch.
class WindowWatch : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no window is created without a
  // display.
  void SetUp() override { ASSERT_NE(display_, nullptr) << "needs $DISPLAY"; }

  Window NewWindow() const { return windows_.Create(); }
  void Destroy(Window window) const { windows_.Destroy(window); }

  // The peer prints "ready" once its watch exists, so a caller may destroy the window straight
  // away. The check is non-fatal because ASSERT_EQ cannot be used in a function that returns a
  // value.
  static std::unique_ptr<ChildProcess> Watch(Window window, int cycleMs, int maxMisses) {
    auto peer = std::make_unique<ChildProcess>(
        std::vector<std::string>{LIRA_PARENTLINK_PEER, "window-watch", std::to_string(window),
                                 std::to_string(cycleMs), std::to_string(maxMisses)});
    EXPECT_EQ(peer->ReadLine(kAnswerTime), "ready");
    return peer;
  }

  test::TestWindows windows_;
  // Declared after windows_, which must be constructed first.
  Display* display_ = windows_.Get();
};

TEST_F(WindowWatch, EndsTheProcessWithCodeZeroOnceTheWindowIsGone) {
  const Window window = NewWindow();
  auto peer = Watch(window, 50, 3);
  Destroy(window);
  // Code 0 tells this end from a stop (3) or closed input (4).
  EXPECT_EQ(peer->WaitExit(kAnswerTime), 0);
}

TEST_F(WindowWatch, FollowsAReplacedWindow) {
  const Window first = NewWindow();
  const Window second = NewWindow();
  auto peer = Watch(first, 50, 3);
  peer->WriteLine("retarget " + std::to_string(second));
  ASSERT_EQ(peer->ReadLine(kAnswerTime), "ok");
  // Must come after the "ok": the peer sends that once SetWindow has returned, so the first window
  // is no longer the target.
  Destroy(first);
  // Watching the old window, the fourth of these checks would have ended it.
  peer->WriteLine("checks 5");
  EXPECT_EQ(peer->ReadLine(kAnswerTime), "alive");
  peer->WriteLine("stop");
  EXPECT_EQ(peer->ReadLine(kAnswerTime), "stopped");
  EXPECT_EQ(peer->WaitExit(kAnswerTime), kStoppedExit);
  Destroy(second);
}

TEST_F(WindowWatch, StoppingEndsTheThreadButNotTheProcess) {
  // No window at all, with the real one-second cycle: the stop must not wait for it.
  auto peer = Watch(0, 1000, 3);
  peer->WriteLine("stop");
  // The peer prints this after TerminateAndWait has returned.
  EXPECT_EQ(peer->ReadLine(kAnswerTime), "stopped");
  EXPECT_EQ(peer->WaitExit(kAnswerTime), kStoppedExit);
}

struct ProbeCase {
  const char* what;
  const char* answers;  // R right, W wrong, B the loop blocks for good
  int exitCode;
};

void PrintTo(const ProbeCase& c, std::ostream* out) { *out << c.answers; }

class ProbeWatch : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeWatch, EndsTheProcessOnlyAfterMoreMissesInARowThanAllowed) {
  ChildProcess peer({LIRA_PARENTLINK_PEER, "probe-watch", "50", "100", "4", GetParam().answers});
  ASSERT_EQ(peer.ReadLine(kAnswerTime), "ready");
  EXPECT_EQ(peer.WaitExit(seconds(30)), GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(Answers, ProbeWatch,
                         ::testing::Values(ProbeCase{"blocked_loop", "B", 0},
                                           ProbeCase{"wrong_answers_are_misses", "WWWWW", 0},
                                           ProbeCase{"a_right_answer_resets_the_count",
                                                     "WWWWRWWWWRWWWWR", kStoppedExit},
                                           ProbeCase{"all_right", "RRR", kStoppedExit}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace lira
