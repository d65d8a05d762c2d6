/*
 * Drives ClientWaiter tick by tick against a mocked process table, so no real process is looked up
 * or killed and no time passes. Each test scripts what the table answers and then checks the tick
 * on which waiting ends. The last test covers the interval, which is read from an environment
 * variable.
 */
#include "upgrader/client_waiter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace lira {
namespace {

using ::testing::_;
using ::testing::Return;

class MockProcessTable : public IProcessTable {
 public:
  MOCK_METHOD(bool, ProcessExists, (std::u16string_view), (override));
  MOCK_METHOD(bool, KillProcessByName, (std::u16string_view), (override));
};

// Ticks until the waiting ends; returns the tick that ended it (0 after 100 ticks).
int TicksUntilDone(ClientWaiter& waiter) {
  // The bound keeps a waiter that never finishes from hanging the test; 0 cannot be mistaken for a
  // real result, since the first tick counts as 1.
  for (int i = 0; i < 100; ++i) {
    if (waiter.Tick()) return waiter.TickCount();
  }
  return 0;
}

// The strict mock has no expectations, so a single look at the process table would fail the test.
TEST(ClientWaiterTest, NoClientNameEndsOnTheFirstTickWithoutLooking) {
  ::testing::StrictMock<MockProcessTable> processes;
  ClientWaiter waiter(processes, u"");
  EXPECT_EQ(TicksUntilDone(waiter), 1);
}

TEST(ClientWaiterTest, ClientNotRunningEndsOnTheFirstTick) {
  ::testing::StrictMock<MockProcessTable> processes;
  EXPECT_CALL(processes, ProcessExists(std::u16string_view(u"Morvel"))).WillOnce(Return(false));
  ClientWaiter waiter(processes, u"Morvel");
  EXPECT_EQ(TicksUntilDone(waiter), 1);
}

TEST(ClientWaiterTest, EndsOnTheFirstTickAfterTheClientExits) {
  ::testing::StrictMock<MockProcessTable> processes;
  EXPECT_CALL(processes, ProcessExists(_))
      .WillOnce(Return(true))
      .WillOnce(Return(true))
      .WillOnce(Return(true))
      .WillOnce(Return(false));
  ClientWaiter waiter(processes, u"Morvel");
  EXPECT_EQ(TicksUntilDone(waiter), 4);
}

TEST(ClientWaiterTest, ClientThatNeverExitsIsKilledFromTick30AndWaitingEndsAt34) {
  MockProcessTable processes;
  ClientWaiter waiter(processes, u"Morvel");
  std::vector<int> killTicks;
  EXPECT_CALL(processes, ProcessExists(_)).WillRepeatedly(Return(true));
  // Reads TickCount during the kill, so the counter must already be advanced by then: the first
  // recorded value is 30, not 29. The table keeps reporting the client as running, so only the
  // tick limit can end the waiting.
  EXPECT_CALL(processes, KillProcessByName(_)).WillRepeatedly([&](auto) {
    killTicks.push_back(waiter.TickCount());
    return true;
  });
  EXPECT_EQ(TicksUntilDone(waiter), ClientWaiter::kLastTick);
  EXPECT_EQ(killTicks, (std::vector<int>{30, 31, 32, 33, 34}));
}

TEST(ClientWaiterTest, KilledClientEndsTheWaitingOnThatTick) {
  MockProcessTable processes;
  int kills = 0;
  EXPECT_CALL(processes, KillProcessByName(_)).WillRepeatedly([&](auto) { return ++kills > 0; });
  // The client survives the first kill at tick 30 (kills is 1) and is gone after the second at
  // tick 31. Ending on 31 rather than 32 needs a look at the table after the kill within the same
  // tick.
  EXPECT_CALL(processes, ProcessExists(_)).WillRepeatedly([&](auto) { return kills < 2; });
  ClientWaiter waiter(processes, u"Morvel");
  EXPECT_EQ(TicksUntilDone(waiter), 31);
}

TEST(ClientWaiterTest, ErrorInATickKeepsWaiting) {
  MockProcessTable processes;
  EXPECT_CALL(processes, ProcessExists(_))
      .WillOnce([](auto) -> bool { throw std::runtime_error("no list"); })
      .WillOnce(Return(false));
  ClientWaiter waiter(processes, u"Morvel");
  EXPECT_FALSE(waiter.Tick());
  EXPECT_TRUE(waiter.Tick());
}

TEST(ClientWaiterTest, IntervalCanBeShortenedButNotLengthened) {
  // Whole numbers from 1 to 1000 are taken as they are; unset, empty, zero, negative, larger or
  // partly numeric values fall back to 1000.
  const struct {
    const char* value;
    unsigned interval;
  } cases[] = {{nullptr, 1000}, {"50", 50}, {"1", 1},     {"1000", 1000}, {"1001", 1000},
               {"0", 1000},     {"", 1000}, {"5x", 1000}, {"-5", 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    if (c.value) {
      setenv("LIRAPATCH_WAIT_INTERVAL_MS", c.value, 1);
    } else {
      unsetenv("LIRAPATCH_WAIT_INTERVAL_MS");
    }
    EXPECT_EQ(ClientWaiter::IntervalMs(), c.interval);
  }
  unsetenv("LIRAPATCH_WAIT_INTERVAL_MS");
}

}  // namespace
}  // namespace lira
