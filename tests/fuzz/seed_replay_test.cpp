// Runs the fuzz target linked into this program over every seed in LIRA_SEED_FOLDER. A seed that
// crashes the target or trips one of its checks fails its own test case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace lira {
namespace {

std::vector<std::filesystem::path> Seeds() {
  std::vector<std::filesystem::path> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(LIRA_SEED_FOLDER)) {
    if (entry.is_regular_file()) seeds.push_back(entry.path());
  }
  std::sort(seeds.begin(), seeds.end());
  return seeds;
}

std::string TestNameOf(const std::filesystem::path& seed) {
  std::string name = seed.filename().string();
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(c & 0xFF); }, '_');
  return name;
}

class SeedReplay : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(SeedReplay, PassesTheFuzzTarget) {
  std::ifstream in(GetParam(), std::ios::binary);
  ASSERT_TRUE(in) << GetParam();
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SeedReplay, ::testing::ValuesIn(Seeds()),
                         [](const auto& info) { return TestNameOf(info.param); });

}  // namespace
}  // namespace lira
