// The two ways a client lost the mail it asked for last, each on its own so that a failure says
// which: a burst of mails, and a mail sent the moment the first report arrived.
#include <ostream>

#include "e2e/lirabox/latest_content_fixture.h"

namespace lira::test {
namespace {

struct BurstCase {
  const char* name;
  std::size_t mails;
  MailSize size;
};

void PrintTo(const BurstCase& burst, std::ostream* out) { *out << burst.name; }

class LatestMailBurst : public LatestContentFixture,
                        public ::testing::WithParamInterface<BurstCase> {};

// A user holding the arrow key in the message list.
TEST_P(LatestMailBurst, EndsOnTheLastMail) {
  ASSERT_TRUE(Start(std::nullopt));
  ASSERT_TRUE(Settles()) << "before the burst";
  Burst(GetParam().mails, GetParam().size);
  EXPECT_TRUE(Settles());
  CloseAndExpectExit();
}

INSTANTIATE_TEST_SUITE_P(Mails, LatestMailBurst,
                         ::testing::Values(BurstCase{"TenTiny", 10, MailSize::Tiny},
                                           BurstCase{"TenLarge", 10, MailSize::Large}),
                         [](const auto& info) { return std::string(info.param.name); });

using LatestMailAtStart = LatestContentFixture;

// The client learns the preview's window from the first report and sends the next mail at once;
// the start mail must not come back over it.
TEST_F(LatestMailAtStart, AMailSentAtTheFirstReportWinsOverTheStartMail) {
  ASSERT_TRUE(Start(MailSize::Tiny));
  EXPECT_TRUE(Settles());
  CloseAndExpectExit();
}

}  // namespace
}  // namespace lira::test
