/*
 * Draws the kind of each message and its parameters from one seeded generator. StepFor places the
 * round trips by counting and picks the other steps by weight; the remaining methods supply sizes,
 * percentages and indexes. All draws advance the same random_, so a seed repeats a run only if the
 * calls come in the same order.
 */
#include "soak/message_mix.h"

#include <array>
#include <cmath>
#include <utility>

namespace lira {
namespace {

// Weights in percent of the messages between round trips.
constexpr std::array<std::pair<SoakStep, int>, 12> kWeights{{
    {SoakStep::ShowHtml, 35},
    {SoakStep::NavigateFile, 8},
    {SoakStep::NavigateMissing, 6},
    {SoakStep::NavigateBlank, 6},
    {SoakStep::Zoom, 12},
    {SoakStep::Highlight, 10},
    {SoakStep::AskSelection, 8},
    {SoakStep::WrongTag, 3},
    {SoakStep::NoBlock, 3},
    {SoakStep::MalformedXml, 3},
    {SoakStep::OverlongHeader, 3},
    {SoakStep::ShortBlock, 3},
}};

// Every percentage of the zoom table, 100, and values outside it.
constexpr std::array<int, 18> kZoomPercents{25,  33,  50,  67,  75,  90,  100, 110, 125,
                                            150, 175, 200, 250, 300, 400, 0,   99,  1000};

}  // namespace

std::string_view NameOf(SoakStep step) {
  switch (step) {
    case SoakStep::ShowHtml:
      return "display";
    case SoakStep::NavigateFile:
      return "navigate to a file";
    case SoakStep::NavigateMissing:
      return "navigate to a missing path";
    case SoakStep::NavigateBlank:
      return "navigate to about:blank";
    case SoakStep::Zoom:
      return "zoom";
    case SoakStep::Highlight:
      return "highlight";
    case SoakStep::AskSelection:
      return "selection request";
    case SoakStep::WrongTag:
      return "wrong wParam";
    case SoakStep::NoBlock:
      return "no such block";
    case SoakStep::MalformedXml:
      return "malformed XML";
    case SoakStep::OverlongHeader:
      return "header longer than block";
    case SoakStep::ShortBlock:
      return "block shorter than header";
    case SoakStep::Sync:
      return "round trip";
  }
  return "?";
}

MessageMix::MessageMix(std::uint32_t seed, std::size_t syncEvery)
    : random_(seed), syncEvery_(syncEvery) {}

SoakStep MessageMix::StepFor(std::size_t index) {
  // With syncEvery 50 this hits indexes 49, 99 and so on, without drawing a number. syncEvery is
  // the divisor and must not be 0.
  if ((index + 1) % syncEvery_ == 0) return SoakStep::Sync;
  int roll = static_cast<int>(Pick(100));
  // Each weight passed over is taken off the roll: 45 becomes 10 after ShowHtml and 2 after
  // NavigateFile, which is below 6 and gives NavigateMissing.
  for (const auto& [step, weight] : kWeights) {
    if (roll < weight) return step;
    roll -= weight;
  }
  return SoakStep::ShowHtml;
}

std::size_t MessageMix::PageUnits() {
  // Drawing the logarithm makes each of the 11 doublings from 1024 to 2097152 equally likely, so
  // about half the pages stay below 46341 units.
  std::uniform_real_distribution<double> exponent(std::log(double(kMinPageUnits)),
                                                  std::log(double(kMaxPageUnits)));
  return static_cast<std::size_t>(std::exp(exponent(random_)));
}

int MessageMix::ZoomPercent() { return kZoomPercents[Pick(kZoomPercents.size())]; }

std::size_t MessageMix::Pick(std::size_t count) {
  // The distribution includes both ends, hence count - 1; count must be at least 1, as 0 would
  // wrap around.
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
}

}  // namespace lira
