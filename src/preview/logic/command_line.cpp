/*
 * Turns the program's arguments into a CommandLine and decides from it whether the preview starts.
 * Each argument is matched by its prefix and the rest read as a number; a block id goes straight
 * to the reader callback, whose text becomes the start message that ShouldRun later looks at.
 */
#include "preview/logic/command_line.h"

#include <charconv>

#include "textutil/encoding.h"
#include "textutil/str_helpers.h"

namespace lira {
namespace {

// The number the whole text spells (an optional sign, then decimal digits), else 0.
std::int64_t NumberOrZero(const std::u16string& text) {
  const std::string ascii = ToUtf8(text);
  std::string_view digits = ascii;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  std::int64_t value = 0;
  // from_chars accepts a minus sign but no plus, hence the strip above. It must also consume the
  // whole text: "12x" gives 0, as does a number too large for 64 bits.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return 0;
  return value;
}

// Wraps modulo 2^32: -1 and 4294967295 both become 0xFFFFFFFF, which the cast for the block id
// turns back into -1.
std::uint32_t Low32(std::int64_t value) { return static_cast<std::uint32_t>(value); }

}  // namespace

CommandLine ParseCommandLine(std::span<const char* const> args, const StartMessageReader& read) {
  static constexpr std::u16string_view kParent = u"ParentWindow:";
  static constexpr std::u16string_view kIpc = u"IPCHandle:";
  static constexpr std::u16string_view kMap = u"MapID:";
  CommandLine line;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::u16string arg = FromUtf8(args[i] ? args[i] : "");
    // The prefix matched in any letter case, so the value starts right after it.
    const auto valueAfter = [&](std::u16string_view prefix) {
      return Low32(NumberOrZero(Trim(std::u16string_view(arg).substr(prefix.size()))));
    };
    if (StartsWith(kParent, arg, false)) {
      line.parentWindow = valueAfter(kParent);
    } else if (StartsWith(kIpc, arg, false)) {
      line.reportWindow = valueAfter(kIpc);
    } else if (StartsWith(kMap, arg, false)) {
      line.startBlockId = static_cast<std::int32_t>(valueAfter(kMap));
      // A value that is no number arrives here as 0, not -1, so it still calls read(0).
      if (line.startBlockId != -1) line.startMessage = read(line.startBlockId);
    }
  }
  return line;
}

bool ShouldRun(const CommandLine& line, bool underDebugger) {
  return !line.startMessage.empty() || (line.parentWindow > 0 && line.reportWindow > 0) ||
         underDebugger;
}

}  // namespace lira
