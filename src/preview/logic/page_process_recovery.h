// What follows when the page's web process ends under the shown content (it crashed, ran out of
// memory, or the system killed it): the content again, as the user saw it, unless that content
// keeps ending its process. Then a short notice of our own, which needs nothing from outside.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace lira {

class PageProcessRecovery {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Step { ShowAgain, ShowNotice };

  // The content is given up when its process ends for the third time within this window: once
  // may be the system's doing, twice more right after showing it again is the content's.
  static constexpr Clock::duration kWindow = std::chrono::seconds(10);
  static constexpr std::size_t kEndsBeforeNotice = 3;

  explicit PageProcessRecovery(std::function<Clock::time_point()> now = Clock::now);

  // The client asked for other content: its process ends count afresh.
  void NewContent() { ends_.clear(); }
  // The process ended while the current content was shown.
  Step OnProcessEnded();

 private:
  std::function<Clock::time_point()> now_;
  std::vector<Clock::time_point> ends_;  // of the current content, within the window
};

// The notice shown instead of content that keeps ending its process: no remote content, the
// page's own colours.
const std::string& ProcessEndedNotice();

}  // namespace lira
