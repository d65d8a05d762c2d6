/*
 * Tests which user scripts apply to a page address. ScriptMatchesAddress looks for lines starting
 * with "//match:" and takes the rest of the line as a fragment that must occur in the address. One
 * matching line is enough, wherever it stands in the script.
 */
#include "preview/logic/page_script.h"

#include <gtest/gtest.h>

namespace lira {
namespace {

struct MatchCase {
  const char* name;
  std::u16string script;
  std::u16string address;
  bool matches;
};

void PrintTo(const MatchCase& c, std::ostream* out) { *out << c.name; }

class ScriptMatchesAddressTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(ScriptMatchesAddressTest, Decides) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(ScriptMatchesAddress(c.script, c.address), c.matches);
}

constexpr char16_t kLogin[] = u"https://mail.example/account/login?next=inbox";

// An empty fragment occurs in every string, so EmptyRest needs refusing explicitly. In
// RestIsNotTrimmed the trailing blank is part of the fragment, and "/account/login " is not in
// kLogin. LaterLineMatches fails on "/other" and succeeds on "next=inbox"; a carriage return left
// on that line would spoil the match.
const MatchCase kCases[] = {
    {"FragmentInAddress", u"//match:/account/login\nfill();", kLogin, true},
    {"FragmentNotInAddress", u"//match:/account/logout\nfill();", kLogin, false},
    {"FragmentInOtherLetterCase", u"//match:/Account/Login\nfill();", kLogin, false},
    {"CapitalMarker", u"//MATCH:/account/login\nfill();", kLogin, false},
    {"MarkerNotAtLineStart", u" //match:/account/login\nfill();", kLogin, false},
    {"EmptyRest", u"//match:\nfill();", kLogin, false},
    {"RestIsNotTrimmed", u"//match:/account/login \nfill();", kLogin, false},
    {"NoMatchLine", u"fill();", kLogin, false},
    {"EmptyScript", u"", kLogin, false},
    {"LaterLineMatches", u"//match:/other\r\n//match:next=inbox\r\nfill();", kLogin, true},
    {"CrEndsLine", u"//match:/account/login\rfill();", kLogin, true},
    {"LfEndsLine", u"fill();\n//match:/account/login", kLogin, true},
    {"CrLfEndsLine", u"//match:/account/login\r\nfill();", kLogin, true},
    {"EmptyLinesBetween", u"a();\r\n\r\n\n//match:inbox", kLogin, true},
};

INSTANTIATE_TEST_SUITE_P(Lines, ScriptMatchesAddressTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lira
