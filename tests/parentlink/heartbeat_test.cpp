/*
 * Checks at which age a heartbeat counts as stalled, with a settable millisecond counter in place
 * of real time. The tests share g_now, so each one sets its own start value before it constructs a
 * Heartbeat, then moves the counter on and asks Stalled. The limit itself still counts as alive;
 * one millisecond more does not.
 */
#include "parentlink/heartbeat.h"

#include <gtest/gtest.h>

#include <atomic>

namespace lira {
namespace {

std::atomic<std::uint32_t> g_now{0};
std::uint32_t FakeNow() { return g_now.load(); }

constexpr std::chrono::milliseconds kHangTime{16000};

struct BeatCase {
  const char* what;
  std::uint32_t beatAt;
  std::uint32_t checkAt;
  bool stalled;
};

// Makes a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const BeatCase& c, std::ostream* out) { *out << c.what; }

class HeartbeatAge : public ::testing::TestWithParam<BeatCase> {};

TEST_P(HeartbeatAge, IsStalledOnlyWhenTheLastBeatIsOlderThanTheHangTime) {
  g_now = GetParam().beatAt;
  Heartbeat heartbeat(kHangTime, &FakeNow);
  heartbeat.Beat();
  g_now = GetParam().checkAt;
  EXPECT_EQ(heartbeat.Stalled(), GetParam().stalled);
}

// From 0xFFFFF000 the counter needs 0x1000 ms to wrap, so a check at 0x2000 sees an age of 0x3000
// = 12288 ms, and one at 16001 - 0x1000 sees exactly 16001 ms.
INSTANTIATE_TEST_SUITE_P(
    Ages, HeartbeatAge,
    ::testing::Values(BeatCase{"just_beaten", 1000, 1000, false},
                      BeatCase{"exactly_the_hang_time", 1000, 17000, false},
                      BeatCase{"one_ms_more", 1000, 17001, true},
                      BeatCase{"across_the_tick_wrap", 0xFFFFF000u, 0x00002000u, false},
                      BeatCase{"stalled_across_the_wrap", 0xFFFFF000u, 16001 - 0x1000, true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Heartbeat, ABeatPutsTheEndOff) {
  g_now = 0;
  Heartbeat heartbeat(kHangTime, &FakeNow);
  g_now = 10000;
  heartbeat.Beat();
  g_now = 20000;
  // 20000 ms after construction but only 10000 ms after the beat.
  EXPECT_FALSE(heartbeat.Stalled());
  g_now = 26001;
  EXPECT_TRUE(heartbeat.Stalled());
}

TEST(Heartbeat, ALoopThatNeverBeatsIsStalledAfterTheHangTime) {
  g_now = 500;
  // Construction counts as the first beat: the age runs from 500, so 16500 is the last tick that
  // is not stalled.
  Heartbeat heartbeat(kHangTime, &FakeNow);
  g_now = 16500;
  EXPECT_FALSE(heartbeat.Stalled());
  g_now = 16501;
  EXPECT_TRUE(heartbeat.Stalled());
}

}  // namespace
}  // namespace lira
