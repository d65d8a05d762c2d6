// What the tests and their peer process agree on.
#pragma once

#include <cstdint>
#include <string>

namespace lira {

inline constexpr int kStoppedExit = 3;     // the watch was stopped and the peer left by itself
inline constexpr int kInputEndedExit = 4;  // the test closed the peer's input
inline constexpr int kUsageExit = 2;

// FNV-1a over the code units, so a million-unit text is compared without printing it.
inline std::uint64_t TextHash(const std::u16string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char16_t unit : text) {
    hash = (hash ^ unit) * 1099511628211ull;
  }
  return hash;
}

}  // namespace lira
