#include <gtest/gtest.h>

#include "peer_protocol.h"
#include "support/child_process.h"
#include "support/display/test_window.h"

namespace lira {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr auto kAnswerTime = seconds(20);

// Windows of this process for a peer to watch.
class WindowWatch : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(display_, nullptr) << "needs $DISPLAY"; }

  Window NewWindow() const { return windows_.Create(); }
  void Destroy(Window window) const { windows_.Destroy(window); }

  static std::unique_ptr<ChildProcess> Watch(Window window, int cycleMs, int maxMisses) {
    auto peer = std::make_unique<ChildProcess>(
        std::vector<std::string>{LIRA_PARENTLINK_PEER, "window-watch", std::to_string(window),
                                 std::to_string(cycleMs), std::to_string(maxMisses)});
    EXPECT_EQ(peer->ReadLine(kAnswerTime), "ready");
    return peer;
  }

  test::TestWindows windows_;
  Display* display_ = windows_.Get();
};

TEST_F(WindowWatch, EndsTheProcessWithCodeZeroOnceTheWindowIsGone) {
  const Window window = NewWindow();
  auto peer = Watch(window, 50, 3);
  Destroy(window);
  EXPECT_EQ(peer->WaitExit(kAnswerTime), 0);
}

TEST_F(WindowWatch, FollowsAReplacedWindow) {
  const Window first = NewWindow();
  const Window second = NewWindow();
  auto peer = Watch(first, 50, 3);
  peer->WriteLine("retarget " + std::to_string(second));
  ASSERT_EQ(peer->ReadLine(kAnswerTime), "ok");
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
  EXPECT_EQ(peer->ReadLine(kAnswerTime), "stopped");
  EXPECT_EQ(peer->WaitExit(kAnswerTime), kStoppedExit);
}

// A heartbeat on a clock that the test sets, so that "not yet" is shown by checks the watch made
// rather than by time that passed.
class HangWatch : public ::testing::Test {
 protected:
  static constexpr int kHangMs = 16000;

  void SetUp() override { ASSERT_EQ(peer_.ReadLine(kAnswerTime), "ready"); }

  void Tell(const std::string& command) {
    peer_.WriteLine(command);
    ASSERT_EQ(peer_.ReadLine(kAnswerTime), "ok") << command;
  }
  // The watch has looked at least twice more and left the process alive.
  void ExpectAliveAfterChecks() {
    peer_.WriteLine("checks 2");
    EXPECT_EQ(peer_.ReadLine(kAnswerTime), "alive");
  }

  ChildProcess peer_{{LIRA_PARENTLINK_PEER, "hang-watch", "20", std::to_string(kHangMs)}};
};

TEST_F(HangWatch, EndsTheProcessWithCodeZeroOnceTheBeatIsOlderThanTheHangTime) {
  Tell("time " + std::to_string(kHangMs));
  ExpectAliveAfterChecks();
  Tell("time " + std::to_string(kHangMs + 1));
  EXPECT_EQ(peer_.WaitExit(kAnswerTime), 0);
}

TEST_F(HangWatch, ABeatPutsTheEndOff) {
  Tell("time " + std::to_string(kHangMs));
  Tell("beat");
  Tell("time " + std::to_string(2 * kHangMs));
  ExpectAliveAfterChecks();
  peer_.WriteLine("stop");
  EXPECT_EQ(peer_.ReadLine(kAnswerTime), "stopped");
  EXPECT_EQ(peer_.WaitExit(kAnswerTime), kStoppedExit);
}

// A peer that ends early fails the test with a message, not the test program with SIGPIPE.
TEST(Peer, ThatEndedEarlyCanNoLongerBeToldAnything) {
  ChildProcess peer({LIRA_PARENTLINK_PEER, "no-such-mode"});
  ASSERT_EQ(peer.WaitExit(kAnswerTime), kUsageExit);
  EXPECT_FALSE(peer.WriteLine("time 1"));
  EXPECT_EQ(peer.ReadLine(milliseconds(0)), std::nullopt);
}

}  // namespace
}  // namespace lira
