#include "parentlink/main_loop_beat.h"

#include <gtest/gtest.h>

#include <atomic>

namespace lira {
namespace {

std::atomic<std::uint32_t> g_now{0};
std::uint32_t FakeNow() { return g_now.load(); }

// A main context of the test's own, as the thread's default, so the beat attaches to it.
class MainLoopBeatTest : public ::testing::Test {
 protected:
  MainLoopBeatTest() {
    g_main_context_push_thread_default(context_);
    g_now = 0;
    heartbeat_.Beat();
  }
  ~MainLoopBeatTest() override {
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }

  GMainContext* context_ = g_main_context_new();
  Heartbeat heartbeat_{std::chrono::milliseconds(100), &FakeNow};
};

TEST_F(MainLoopBeatTest, BeatsWhenTheLoopRuns) {
  MainLoopBeat beat(heartbeat_, std::chrono::milliseconds(1));
  g_now = 1000;
  ASSERT_TRUE(heartbeat_.Stalled());
  // Blocks until the timeout has been dispatched.
  g_main_context_iteration(context_, TRUE);
  EXPECT_FALSE(heartbeat_.Stalled());
}

// A beat that fired once would leave the loop looking hung one hang time after the start.
TEST_F(MainLoopBeatTest, BeatsAgainAtEveryInterval) {
  MainLoopBeat beat(heartbeat_, std::chrono::milliseconds(1));
  // Ends a wait for a beat that never comes, so that the test fails instead of hanging.
  GSource* bound = g_timeout_source_new_seconds(20);
  g_source_set_callback(
      bound, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
  g_source_attach(bound, context_);
  for (std::uint32_t second = 1; second <= 5; ++second) {
    g_now = second * 1000;
    ASSERT_TRUE(heartbeat_.Stalled());
    g_main_context_iteration(context_, TRUE);
    ASSERT_FALSE(heartbeat_.Stalled()) << "no beat at second " << second;
  }
  g_source_destroy(bound);
  g_source_unref(bound);
}

TEST_F(MainLoopBeatTest, StopsBeatingOnceGone) {
  { MainLoopBeat beat(heartbeat_, std::chrono::milliseconds(1)); }
  g_now = 1000;
  // Nothing is left to dispatch: the iteration returns at once.
  EXPECT_FALSE(g_main_context_iteration(context_, FALSE));
  EXPECT_TRUE(heartbeat_.Stalled());
}

}  // namespace
}  // namespace lira
