// What the stress test sends, round by round: a seeded mix of the client's requests at random
// gaps, with bursts of mails back to back, each round ending on a known content request.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace lira::test {

enum class StressStep {
  ShowMail,       // baDisplayHTML, tiny or about 20 KB
  NavigateFile,   // baNavigate to a local file of a colour of its own
  NavigateBlank,  // baNavigate to about:blank
  Back,           // baPrior
  Zoom,           // baSetZoom
  Highlight,      // baSearchAndHighlight, applied from the next content on
  AskSelection,   // baGetSelectedHtml, answer not awaited
  MoveParent,     // baResetHandle into the other parent window
  Burst,          // 10..100 mails, each in its own block, none awaited
};

std::string_view NameOf(StressStep step);

struct PlannedStep {
  StressStep step = StressStep::ShowMail;
  std::chrono::milliseconds gap{0};  // before the step is sent
  bool large = false;                // ShowMail, Burst
  std::size_t count = 1;             // Burst
  int zoomPercent = 100;             // Zoom
  std::u16string highlight;          // Highlight; empty clears the marks
};

class StressPlan {
 public:
  explicit StressPlan(std::uint32_t seed) : random_(seed) {}

  // One round. Every Back comes before the round's last content request, so the content that
  // must be shown at the end is known.
  std::vector<PlannedStep> Round(bool withBurst);

 private:
  PlannedStep Step(StressStep step);
  StressStep AnyStep();
  StressStep ContentStep();
  StressStep TailStep();
  std::size_t Pick(std::size_t low, std::size_t high);  // in [low, high]

  std::mt19937 random_;
};

}  // namespace lira::test
