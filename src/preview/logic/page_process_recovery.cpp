/*
 * Keeps the times at which the current content's process ended and answers each new end with
 * showing it again or giving it up.
 */
#include "preview/logic/page_process_recovery.h"

#include <utility>

namespace lira {

PageProcessRecovery::PageProcessRecovery(std::function<Clock::time_point()> now)
    : now_(std::move(now)) {}

PageProcessRecovery::Step PageProcessRecovery::OnProcessEnded() {
  const Clock::time_point now = now_();
  // Old ends go before the new one is counted, and one exactly ten seconds old is dropped. Ends at
  // 0, 4 and 9 seconds bring the notice; at 0, 4 and 10 only two remain.
  std::erase_if(ends_, [&](Clock::time_point end) { return now - end >= kWindow; });
  ends_.push_back(now);
  return ends_.size() >= kEndsBeforeNotice ? Step::ShowNotice : Step::ShowAgain;
}

const std::string& ProcessEndedNotice() {
  static const std::string notice =
      "<!DOCTYPE html><html><head><meta charset='utf-8'></head>"
      "<body><p style='font-family:sans-serif'>This message could not be shown.</p></body></html>";
  return notice;
}

}  // namespace lira
