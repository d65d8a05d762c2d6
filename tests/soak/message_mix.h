// What the soak sends, message by message: a seeded mix of the client's actions and of bad
// blocks, with a round trip to the preview at fixed intervals so that it never falls behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string_view>

namespace lira {

enum class SoakStep {
  ShowHtml,         // baDisplayHTML, 1 KiB .. 2 MiB
  NavigateFile,     // baNavigate to a local HTML file
  NavigateMissing,  // baNavigate to a path that does not exist
  NavigateBlank,    // baNavigate to about:blank
  Zoom,             // baSetZoom
  Highlight,        // baSearchAndHighlight
  AskSelection,     // baGetSelectedHtml, answer not awaited
  WrongTag,         // CM_IPC_MESSAGE with a wParam other than IPC_TAG_ACTION
  NoBlock,          // an identifier that names no block
  MalformedXml,     // a block whose text is not a document
  OverlongHeader,   // a header claiming more data than the block holds
  ShortBlock,       // a block shorter than its header
  Sync,             // baGetSelectedHtml, every answer awaited
};

std::string_view NameOf(SoakStep step);

class MessageMix {
 public:
  MessageMix(std::uint32_t seed, std::size_t syncEvery);

  // The step for message `index` (from 0); the last of every `syncEvery` messages is a Sync.
  SoakStep StepFor(std::size_t index);
  // Page sizes in code units, spread evenly over the orders of magnitude.
  std::size_t PageUnits();
  int ZoomPercent();
  // A value below `count`.
  std::size_t Pick(std::size_t count);

  static constexpr std::size_t kMinPageUnits = 1024;
  static constexpr std::size_t kMaxPageUnits = 2 * 1024 * 1024;

 private:
  std::mt19937 random_;
  std::size_t syncEvery_;
};

}  // namespace lira
