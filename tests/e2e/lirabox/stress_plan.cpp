#include "e2e/lirabox/stress_plan.h"

#include <array>
#include <iterator>

#include "e2e/lirabox/colour_mail.h"

namespace lira::test {
namespace {

constexpr std::size_t kMaxGapMs = 50;
constexpr std::size_t kMinBurst = 10;
constexpr std::size_t kMaxBurst = 100;
constexpr std::size_t kMinSteps = 2;
constexpr std::size_t kMaxSteps = 8;
constexpr std::size_t kMaxTailSteps = 3;
constexpr std::array kZoomPercents = {25, 50, 75, 90, 100, 110, 150, 200, 400};
constexpr std::array kAnySteps = {
    StressStep::ShowMail,      StressStep::ShowMail,     StressStep::NavigateFile,
    StressStep::NavigateBlank, StressStep::Back,         StressStep::Zoom,
    StressStep::Highlight,     StressStep::AskSelection, StressStep::MoveParent};
// Requests that leave the shown content as it is. A highlight is not among them: it belongs to
// the next content, and one sent while the last is still loading could be taken for either.
constexpr std::array kTailSteps = {StressStep::Zoom, StressStep::AskSelection,
                                   StressStep::MoveParent};

}  // namespace

std::string_view NameOf(StressStep step) {
  switch (step) {
    case StressStep::ShowMail:
      return "show mail";
    case StressStep::NavigateFile:
      return "navigate to a file";
    case StressStep::NavigateBlank:
      return "navigate to about:blank";
    case StressStep::Back:
      return "back";
    case StressStep::Zoom:
      return "zoom";
    case StressStep::Highlight:
      return "highlight";
    case StressStep::AskSelection:
      return "ask for the selection";
    case StressStep::MoveParent:
      return "move to the other parent";
    case StressStep::Burst:
      return "burst of mails";
  }
  return "?";
}

std::size_t StressPlan::Pick(std::size_t low, std::size_t high) {
  return std::uniform_int_distribution<std::size_t>(low, high)(random_);
}

StressStep StressPlan::AnyStep() { return kAnySteps[Pick(0, kAnySteps.size() - 1)]; }

StressStep StressPlan::ContentStep() {
  // Mostly mails, as in a mail client; files and blank pages now and then.
  const std::size_t roll = Pick(0, 5);
  if (roll < 4) return StressStep::ShowMail;
  return roll == 4 ? StressStep::NavigateFile : StressStep::NavigateBlank;
}

StressStep StressPlan::TailStep() { return kTailSteps[Pick(0, kTailSteps.size() - 1)]; }

PlannedStep StressPlan::Step(StressStep step) {
  PlannedStep planned;
  planned.step = step;
  planned.gap = std::chrono::milliseconds(Pick(0, kMaxGapMs));
  planned.large = Pick(0, 1) == 1;
  if (step == StressStep::Burst) planned.count = Pick(kMinBurst, kMaxBurst);
  if (step == StressStep::Zoom)
    planned.zoomPercent = kZoomPercents[Pick(0, kZoomPercents.size() - 1)];
  if (step == StressStep::Highlight) {
    const std::size_t word = Pick(0, std::size(kMailWords));
    planned.highlight = word < std::size(kMailWords) ? kMailWords[word] : u"";
  }
  return planned;
}

std::vector<PlannedStep> StressPlan::Round(bool withBurst) {
  std::vector<PlannedStep> steps;
  const std::size_t count = Pick(kMinSteps, kMaxSteps);
  const std::size_t burstAt = Pick(0, count);
  for (std::size_t i = 0; i <= count; ++i) {
    if (withBurst && i == burstAt) steps.push_back(Step(StressStep::Burst));
    if (i < count) steps.push_back(Step(AnyStep()));
  }
  // A burst ends on its own last mail; otherwise a content request closes the round.
  if (!withBurst || burstAt != count || Pick(0, 1) == 0) steps.push_back(Step(ContentStep()));
  const std::size_t tail = Pick(0, kMaxTailSteps);
  for (std::size_t i = 0; i < tail; ++i) steps.push_back(Step(TailStep()));
  return steps;
}

}  // namespace lira::test
