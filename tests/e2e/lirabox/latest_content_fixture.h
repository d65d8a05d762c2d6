// Plays a mail client that keeps changing its mind: sends the client's requests to the real
// lirabox and keeps track of what must be on the screen once the preview has caught up.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "e2e/lirabox/colour_mail.h"
#include "e2e/lirabox/stress_plan.h"
#include "support/display/preview_fixture.h"
#include "support/temp_folder.h"

namespace lira::test {

class LatestContentFixture : public PreviewFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts lirabox with a start mail and, when `atFirstReport` is given, sends a mail of that
  // size the moment the first report arrives, as a client does that learns the preview's window
  // from that report.
  bool Start(std::optional<MailSize> atFirstReport);
  // Closes the running lirabox and starts a new one as above.
  void Restart(std::optional<MailSize> atFirstReport);

  void Perform(const PlannedStep& step);
  void ShowMail(MailSize size);
  void Burst(std::size_t mails, MailSize size);

  // Waits until the preview has caught up, then checks: every block released, the last
  // content asked for on the screen of the parent asked for last, the selection reported as
  // the highlight makes it, the same content still shown after that round trip, no block of
  // this session left in /dev/shm, and lirabox alive.
  ::testing::AssertionResult Settles();

 private:
  struct Expected {
    std::uint32_t colour = 0;
    std::u16string selection;
  };

  void SendAction(const ActionRecord& action);
  void Sent(bool sent);
  void ShowContent(const ActionRecord& action, std::uint32_t colour, bool hasWords);
  void NavigateToFile();
  void MoveToOtherParent();
  void ServeFor(std::chrono::milliseconds gap);

  bool AllBlocksReleased();
  bool ShowsExpectedNow();
  std::string DescribeScreen();
  ::testing::AssertionResult SelectionIsExpected();
  bool NoBlockLeft();

  TempFolder files_;
  Window parents_[2] = {0, 0};
  int current_ = 0;
  std::set<std::string> blocksBefore_;
  std::uint32_t serial_ = 0;
  std::u16string highlight_;
  Expected expected_;
  // Every colour asked for since the last check, to name the one shown instead.
  std::vector<std::uint32_t> asked_;
  // Sent the moment the first report arrives.
  std::optional<MailSize> firstMail_;
  // Blocks of this test: the registry of sent blocks is the whole program's.
  std::size_t blocksSent_ = 0;
  std::size_t blocksReleased_ = 0;
};

}  // namespace lira::test
