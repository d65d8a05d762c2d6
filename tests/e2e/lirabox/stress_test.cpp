// Seeded rounds of the client's requests at random gaps, bursts included; after each round the
// preview must show what was asked for last, with every block released and lirabox alive.
//
// LIRA_STRESS_SEED picks the seed (printed on every run), LIRA_STRESS_ROUNDS the number of
// rounds; every kRestartEvery rounds lirabox is started afresh. A round that fails does not end
// the run, since the next one ends on a known request again; kMaxFailedRounds do.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "e2e/lirabox/latest_content_fixture.h"

namespace lira::test {
namespace {

constexpr std::uint32_t kDefaultSeed = 14;
constexpr std::size_t kDefaultRounds = 8;
constexpr std::size_t kRestartEvery = 25;
constexpr int kMaxFailedRounds = 3;

std::optional<unsigned long> FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::strtoul(value, nullptr, 10);
}

std::string Describe(const std::vector<PlannedStep>& steps) {
  std::string text;
  for (const PlannedStep& step : steps) {
    text += (text.empty() ? "" : ", ") + std::string(NameOf(step.step));
    if (step.step == StressStep::Burst) text += " (" + std::to_string(step.count) + ")";
  }
  return text;
}

using LiraboxStress = LatestContentFixture;

TEST_F(LiraboxStress, EveryRoundEndsOnTheContentAskedForLast) {
  const auto seed =
      static_cast<std::uint32_t>(FromEnvironment("LIRA_STRESS_SEED").value_or(kDefaultSeed));
  const std::size_t rounds = FromEnvironment("LIRA_STRESS_ROUNDS").value_or(kDefaultRounds);
  std::cout << "stress: seed " << seed << ", " << rounds << " rounds (LIRA_STRESS_SEED, "
            << "LIRA_STRESS_ROUNDS)" << std::endl;
  RecordProperty("seed", static_cast<int>(seed));
  StressPlan plan(seed);
  int failed = 0;
  const auto check = [&](const std::string& what) {
    const auto settled = Settles();
    EXPECT_TRUE(settled) << what << " (seed " << seed << ")";
    if (!settled) ++failed;
  };
  ASSERT_TRUE(Start(MailSize::Tiny));
  check("after a mail sent at the first report");
  for (std::size_t round = 1; round <= rounds && failed < kMaxFailedRounds; ++round) {
    if (round % kRestartEvery == 0) {
      Restart(MailSize::Large);
      check("after a restart and a mail sent at the first report");
    }
    const auto steps = plan.Round(round % 2 == 1);
    for (const PlannedStep& step : steps) Perform(step);
    const std::string what = "round " + std::to_string(round) + ": " + Describe(steps);
    std::cout << "stress: " << what << std::endl;
    check(what);
  }
  ASSERT_LT(failed, kMaxFailedRounds) << "stopped after " << failed << " failed checks";
  CloseAndExpectExit();
}

}  // namespace
}  // namespace lira::test
