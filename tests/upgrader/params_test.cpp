/*
 * Checks how command-line arguments become the fields of UpgradeParams. ArgsFromArgv drops the
 * program path and turns the rest into UTF-16; the constructor then picks values out of arguments
 * of the form -Name:value, and HasRequired and IsChinese answer from the result. A field left
 * empty stands for an argument that is missing or not usable, so no case expects an error.
 */
#include "upgrader/params.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textutil/encoding.h"

namespace lira {
namespace {

struct ParamCase {
  const char* name;
  friend void PrintTo(const ParamCase& c, std::ostream* os) { *os << c.name; }
  std::vector<std::u16string> args;
  // The expected fields in the order of the initializers below. All five have one type, so a value
  // in the wrong place compiles and shows up just as a failing case.
  std::u16string lan, snapFile, toPath, exe, downUrl;
};

class GetParamTest : public ::testing::TestWithParam<ParamCase> {};

// Compares all five fields in every case, so a value that lands in the wrong field is caught as
// well.
TEST_P(GetParamTest, ReadsEachField) {
  const ParamCase& c = GetParam();
  const UpgradeParams params(c.args);
  EXPECT_EQ(params.language, c.lan);
  EXPECT_EQ(params.snapshotFile, c.snapFile);
  EXPECT_EQ(params.installFolder, c.toPath);
  EXPECT_EQ(params.clientExe, c.exe);
  EXPECT_EQ(params.downloadUrl, c.downUrl);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, GetParamTest,
    ::testing::Values(
        ParamCase{"AllFive",
                  {u"-Lan:GB", u"-SnapFile:/u/snap.txt", u"-ToPath:/opt/zelq/", u"-Exe:Morvel",
                   u"-DownURL:https://dl.example/full"},
                  u"GB",
                  u"/u/snap.txt",
                  u"/opt/zelq/",
                  u"Morvel",
                  u"https://dl.example/full"},
        ParamCase{"NamesIgnoreAsciiCase",
                  {u"-lan:gb", u"-SNAPFILE:s", u"-topath:t"},
                  u"gb",
                  u"s",
                  u"t",
                  u"",
                  u""},
        ParamCase{"ValueKeepsLaterColons",
                  {u"-ToPath:C:\\Program Files\\Zelq\\"},
                  u"",
                  u"",
                  u"C:\\Program Files\\Zelq\\",
                  u"",
                  u""},
        ParamCase{"ValueTrimmed", {u"-Exe: \tMorvel \t"}, u"", u"", u"", u"Morvel", u""},
        ParamCase{"FirstMatchWins", {u"-Exe:one", u"-Exe:two"}, u"", u"", u"", u"one", u""},
        ParamCase{"SlashIsNoPrefix", {u"/Lan:GB", u"Lan:GB"}, u"", u"", u"", u"", u""},
        ParamCase{"NameWithoutColonIsMissing", {u"-Lan", u"-LanGB"}, u"", u"", u"", u"", u""},
        ParamCase{"BlankValueIsMissing", {u"-Lan:   "}, u"", u"", u"", u"", u""},
        ParamCase{
            "EmptyValueDoesNotFallThrough", {u"-Exe:", u"-Exe:late"}, u"", u"", u"", u"", u""},
        // The client's program lies in the installation folder itself: anything but a bare
        // file name names no client, so none is waited for or started.
        ParamCase{"ExeClimbingOut", {u"-Exe:../x"}, u"", u"", u"", u"", u""},
        ParamCase{"ExeInAFolder", {u"-Exe:bin/Morvel"}, u"", u"", u"", u"", u""},
        ParamCase{"ExeAbsolute", {u"-Exe:/usr/bin/xterm"}, u"", u"", u"", u"", u""},
        ParamCase{"ExeParent", {u"-Exe:.."}, u"", u"", u"", u"", u""},
        ParamCase{"ExeSelf", {u"-Exe:."}, u"", u"", u"", u"", u""},
        ParamCase{"ExeWithDots", {u"-Exe:Morvel..bin"}, u"", u"", u"", u"Morvel..bin", u""},
        ParamCase{"UnknownArgumentsIgnored",
                  {u"--verbose", u"-Lang:x", u"-Lan:EN"},
                  u"EN",
                  u"",
                  u"",
                  u"",
                  u""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParamsTest, RequiredAreLanSnapFileAndToPath) {
  const std::vector<std::u16string> all = {u"-Lan:EN", u"-SnapFile:s", u"-ToPath:t"};
  EXPECT_TRUE(UpgradeParams(all).HasRequired());
  // Leaves out one argument at a time: the three pairs must all fail, which shows that each of the
  // three is required.
  for (std::size_t drop = 0; drop < all.size(); ++drop) {
    auto some = all;
    some.erase(some.begin() + static_cast<std::ptrdiff_t>(drop));
    EXPECT_FALSE(UpgradeParams(some).HasRequired()) << "without argument " << drop;
  }
}

TEST(ParamsTest, OnlyGbInAnyCaseIsChinese) {
  for (const auto* lan : {u"GB", u"gb", u"Gb"}) {
    EXPECT_TRUE(
        UpgradeParams(std::vector<std::u16string>{std::u16string(u"-Lan:") + lan}).IsChinese());
  }
  // GBK shows that the whole value counts and not its beginning; the last one leaves the language
  // empty, which is not Chinese either.
  for (const auto* lan : {u"EN", u"CN", u"GBK", u""}) {
    EXPECT_FALSE(
        UpgradeParams(std::vector<std::u16string>{std::u16string(u"-Lan:") + lan}).IsChinese());
  }
}

TEST(ParamsTest, ProgramPathIsNeverExamined) {
  // The program path is made to look like an argument. Of the three strings two remain, and the
  // language stays empty because -Lan:GB stood in first place. The escaped bytes are UTF-8 for the
  // one character expected at the end of the folder.
  const char* argv[] = {"-Lan:GB", "-Exe:Morvel", "-ToPath:/opt/\xe5\x8d\x87"};
  const auto args = ArgsFromArgv(3, argv);
  ASSERT_EQ(args.size(), 2u);
  const UpgradeParams params(args);
  EXPECT_EQ(params.language, u"");
  EXPECT_EQ(params.installFolder, u"/opt/升");
}

}  // namespace
}  // namespace lira
