// Random names over a fixed alphabet, reseeded at every call from a fast clock.
#include <chrono>
#include <random>
#include <thread>

#include "textutil/str_helpers.h"

namespace lira {
namespace {

constexpr std::u16string_view kAlphabet =
    u"abcdefghijklmnopqrstuvwxyz1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";

std::mt19937 FreshGenerator() {
  const auto ticks = static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
  const auto thread =
      static_cast<std::uint64_t>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
  std::seed_seq seed{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32),
                     static_cast<std::uint32_t>(thread)};
  return std::mt19937(seed);
}

}  // namespace

std::u16string RandomString(int len) {
  // A generator per call: same effect as reseeding a shared one, without a data race.
  std::mt19937 gen = FreshGenerator();
  std::uniform_int_distribution<int> draw(0, 9999);
  std::u16string r;
  if (len > 0) r.reserve(static_cast<std::size_t>(len));
  while (static_cast<int>(r.size()) < len) {
    r.push_back(kAlphabet[static_cast<std::size_t>(draw(gen) % 62)]);
  }
  return r;
}

}  // namespace lira
