/*
 * Runs AnswerInfoOption on six argument lists and checks both its return value and what it writes
 * to standard output. A lone --help or --version is answered; the other lists must return false
 * and print nothing.
 */
#include "textutil/info_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lira {
namespace {

constexpr char kUsage[] = "usage: tool FILE\n";

struct InfoCase {
  const char* name;
  std::vector<std::string> args;  // after the program name
  bool answered;
  std::string printed;
};

// Lets GoogleTest show the case name in messages instead of the raw bytes of the struct.
void PrintTo(const InfoCase& c, std::ostream* out) { *out << c.name; }

class InfoOptions : public testing::TestWithParam<InfoCase> {};

TEST_P(InfoOptions, AnswerOnlyTheLoneOption) {
  std::vector<std::string> args{"tool"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  // argv holds pointers into the strings of args, so args must be complete before this loop: a
  // later insertion could move the strings and leave the pointers dangling.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  testing::internal::CaptureStdout();
  const bool answered =
      AnswerInfoOption(static_cast<int>(argv.size()), argv.data(), "tool", kUsage);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), GetParam().printed);
  EXPECT_EQ(answered, GetParam().answered);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Args, InfoOptions, testing::Values(
    InfoCase{"Help", {"--help"}, true, kUsage},
    InfoCase{"Version", {"--version"}, true, "tool " + std::string(ProgramVersion()) + "\n"},
    InfoCase{"NoArguments", {}, false, ""},
    InfoCase{"WithAFile", {"--help", "mail.html"}, false, ""},
    InfoCase{"ShortForm", {"-h"}, false, ""},
    InfoCase{"ProgramParameter", {"-Lan:EN"}, false, ""}),
    [](const testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace lira
