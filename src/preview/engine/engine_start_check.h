// Decisions of the engine start that need no toolkit: is this one of the engine's own processes,
// and can the engine run here.
#pragma once

#include <compare>
#include <span>
#include <string>

namespace lira {

struct EngineVersion {
  unsigned major = 0;
  unsigned minor = 0;
  unsigned micro = 0;
  auto operator<=>(const EngineVersion&) const = default;
};

// The WebKitGTK version this program was compiled against, and the one loaded at run time.
EngineVersion BuiltEngineVersion();
EngineVersion RuntimeEngineVersion();

// True when an argument carries the engine's process-type switch "--type=".
bool IsEngineSubProcessCommandLine(std::span<const char* const> args);

// Empty when the engine can start; otherwise what to tell the user. extensionFile is the
// web-process extension the selection requests need.
std::string EngineStartProblem(const std::string& extensionFile, EngineVersion built,
                               EngineVersion runtime);

}  // namespace lira
