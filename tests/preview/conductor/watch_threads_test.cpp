// The hang time lirabox itself uses: its real watches, in a process of their own, on a clock the
// test sets. Not passed in by the test, so a change to lirabox's value shows here.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/child_process.h"

namespace lira {
namespace {

constexpr auto kAnswerTime = std::chrono::seconds(20);
constexpr int kHangMs = 17000;  // from the last beat; the watch started with one at time 0

TEST(LiraboxHangWatch, AHungMainLoopEndsTheProcessJustAfterSeventeenSeconds) {
  ChildProcess peer({LIRA_WATCH_THREADS_PEER});
  ASSERT_EQ(peer.ReadLine(kAnswerTime), "ready");
  peer.WriteLine("time " + std::to_string(kHangMs));
  ASSERT_EQ(peer.ReadLine(kAnswerTime), "ok");
  // Three more looks at the clock: the first may have read it before the change, the second saw
  // 17 s, and the third shows that the second left the process running.
  peer.WriteLine("reads 3");
  ASSERT_EQ(peer.ReadLine(kAnswerTime), "alive") << "ended at 17 s, not after";
  peer.WriteLine("time " + std::to_string(kHangMs + 1));
  EXPECT_EQ(peer.WaitExit(kAnswerTime), 0) << "still running just after 17 s";
}

}  // namespace
}  // namespace lira
