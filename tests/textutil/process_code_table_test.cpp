// The process-wide table is loaded once per process, so every scenario runs in a fresh child
// process (a death test in "threadsafe" style re-runs the test binary).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"
#include "textutil/encoding.h"
#include "textutil/html_code_table.h"
#include "textutil/html_to_text.h"

namespace lira {
namespace {

// Exit code of a scenario: 0 when text converts to expected, else 1 (with the text on stderr).
int Expect(const std::u16string& text, const std::u16string& expected) {
  if (text == expected) {
    return 0;
  }
  std::fprintf(stderr, "got \"%s\", expected \"%s\"\n", ToUtf8(text).c_str(),
               ToUtf8(expected).c_str());
  return 1;
}

std::u16string Convert(const std::u16string& html, const std::u16string& tableFile) {
  return HtmlToText(html, false, 0, false, tableFile);
}

class ProcessCodeTable : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

int FirstFileWins() {
  test::TempFolder dir;
  std::u16string first = FromUtf8(dir.Write("first.txt", "&a;=first"));
  std::u16string second = FromUtf8(dir.Write("second.txt", "&a;=second\n&b;=b"));
  int failures = Expect(Convert(u"&a;", first), u"first");
  failures += Expect(Convert(u"&a;&b;", second), u"first?");
  LoadCodeTableOnce(second);
  return failures + (LoadedCodeTable().Size() == 1 ? 0 : 1);
}

TEST_F(ProcessCodeTable, LoadedOnceFromFirstFile) {
  EXPECT_EXIT(std::exit(FirstFileWins()), testing::ExitedWithCode(0), "");
}

int RelativeName() {
  test::TempFolder dir;
  dir.Write("tables/rel.txt", "&a;=relative");
  if (chdir(dir.Path().c_str()) != 0) {
    return 1;
  }
  int failures = Expect(Convert(u"&a;", u"tables/rel.txt"), u"relative");
  return failures + (chdir("/") == 0 ? 0 : 1);
}

TEST_F(ProcessCodeTable, RelativeNameAgainstCurrentFolder) {
  EXPECT_EXIT(std::exit(RelativeName()), testing::ExitedWithCode(0), "");
}

// The build copies the shipped table beside the programs, so a missing name falls back to it.
int ShippedTable() {
  return Expect(Convert(u"Caf&eacute; &euro;5 &rarr; &hellip;&nbsp&Uuml;", u"no/such/table.txt"),
                u"Caf\u00e9 \u20ac5 \u2192 \u2026 \u00fc");
}

TEST_F(ProcessCodeTable, FallsBackToShippedTable) {
  EXPECT_EXIT(std::exit(ShippedTable()), testing::ExitedWithCode(0), "");
}

int ConcurrentFirstCalls() {
  test::TempFolder dir;
  std::u16string file = FromUtf8(dir.Write("t.txt", "&a;=loaded"));
  std::vector<std::u16string> results(8);
  {
    std::vector<std::jthread> threads;
    for (std::u16string& result : results) {
      threads.emplace_back([&result, &file] { result = Convert(u"&a;", file); });
    }
  }
  int failures = 0;
  for (const std::u16string& result : results) {
    failures += Expect(result, u"loaded");
  }
  return failures;
}

TEST_F(ProcessCodeTable, ConcurrentFirstCallsAllSeeTheTable) {
  EXPECT_EXIT(std::exit(ConcurrentFirstCalls()), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace lira
