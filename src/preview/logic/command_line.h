// lirabox's three arguments: "ParentWindow:", "IPCHandle:" and "MapID:", in any order and
// letter case, each a decimal number.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace lira {

struct CommandLine {
  std::string startMessage;        // UTF-8, empty when none was read
  std::int32_t startBlockId = -1;  // "MapID:"; -1: no start message
  std::uint32_t reportWindow = 0;  // "IPCHandle:"
  std::uint32_t parentWindow = 0;  // "ParentWindow:"
};

// Reads the start message of a "MapID:" (and sends its release notice).
using StartMessageReader = std::function<std::string(std::int32_t id)>;

// Parses args[1..] (args[0] is the program): the first matching prefix decides, a later argument
// of the same name overrides, a value that is no number is 0 and only its low 32 bits count.
// Each "MapID:" other than -1 reads its message at once and replaces MapText with it.
CommandLine ParseCommandLine(std::span<const char* const> args, const StartMessageReader& read);

// Whether the preview runs at all: a start message, or both windows given, or a debugger.
bool ShouldRun(const CommandLine& line, bool underDebugger);

}  // namespace lira
