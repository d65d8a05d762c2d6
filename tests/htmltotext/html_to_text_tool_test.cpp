// Runs the html-to-text program as a user would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "common/temp_folder.h"

namespace lira {
namespace {

struct RunResult {
  int exitCode = -1;
  std::string out;  // stdout followed by stderr
};

// Hands the command to the shell through popen, so arguments must already be quoted for it. The
// variable assignment in front sets the code page for this one command only. exitCode stays -1
// when popen fails and is -1 again when the command does not exit normally.
RunResult RunTool(const std::string& arguments) {
  std::string command = "LIRA_ANSI_CODEPAGE=1252 '" HTML_TO_TEXT_EXE "' " + arguments + " 2>&1";
  RunResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return result;
  }
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    result.out.append(buffer, n);
  }
  int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// A path quoted for the shell. Appended piece by piece: GCC 12 at -O3 warns wrongly
// (-Wrestrict) on a literal prepended to a std::string.
std::string Quoted(const std::string& path) {
  // Adds only the outer quotes and escapes nothing, so path must not hold a single quote itself.
  std::string quoted(1, '\'');
  quoted += path;
  quoted += '\'';
  return quoted;
}

constexpr char kMail[] =
    "<html><head><title>Hi</title><style>p{}</style></head>\r\n"
    "<body><p>Caf&eacute; &euro;5</p><a href=\"http://x.example/\">site</a></body></html>";

class HtmlToTextTool : public testing::Test {
 protected:
  test::TempFolder dir_;
  // Needs dir_ to be declared first, because this initializer writes the file into it.
  std::string mail_ = Quoted(dir_.Write("mail.html", kMail));
};

struct ToolCase {
  const char* name;
  std::string options;
  std::string expected;
};

class HtmlToTextToolOptions : public HtmlToTextTool,
                              public testing::WithParamInterface<ToolCase> {};

TEST_P(HtmlToTextToolOptions, PrintsUtf8Text) {
  RunResult r = RunTool(GetParam().options + " " + mail_);
  EXPECT_EQ(r.exitCode, 0);
  // Since out also holds stderr, an exact match means that the program printed no message either.
  EXPECT_EQ(r.out, GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Options, HtmlToTextToolOptions, testing::Values(
    ToolCase{"Defaults", "", "Caf\xC3\xA9 \xE2\x82\xAC" "5site"},
    ToolCase{"ShowLinks", "--show-links", "Caf\xC3\xA9 \xE2\x82\xAC" "5[site http://x.example/ ]"},
    ToolCase{"Whole", "--whole", "Hi\r\n\r\nCaf\xC3\xA9 \xE2\x82\xAC" "5site"},
    ToolCase{"MaxLen", "--max-len 7", "Caf"},
    ToolCase{"AllOptions", "--whole --max-len 2 --show-links", "Hi"}),
    [](const testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(HtmlToTextTool, OwnTable) {
  // The table starts with a UTF-8 byte order mark and ends with a blank. The expected "Cafe
  // EUR5site" has neither, and both entries take effect across the CRLF.
  std::string table = dir_.Write("codes.txt", "\xEF\xBB\xBF&eacute;=e\r\n&euro;=EUR ");
  RunResult r = RunTool("--table " + Quoted(table) + " " + mail_);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "Cafe EUR5site");
}

TEST_F(HtmlToTextTool, AnsiFile) {
  // The single byte E9 before "<" is not valid UTF-8. Read in code page 1252, which RunTool sets,
  // it is é and comes out as C3 A9.
  RunResult r = RunTool(Quoted(dir_.Write("latin1.html", "<p>Caf\xE9</p>")));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "Caf\xC3\xA9");
}

TEST_F(HtmlToTextTool, UsageErrors) {
  // In order: no file, an unknown option, a length that is not a number, two files, and an option
  // without its value.
  for (std::string arguments : {std::string(), "--bogus " + mail_, "--max-len x " + mail_,
                                mail_ + " " + mail_, mail_ + " --table"}) {
    RunResult r = RunTool(arguments);
    EXPECT_EQ(r.exitCode, 2) << arguments;
    // rfind with position 0 can match only at the very start, so the usage text must come before
    // any other output.
    EXPECT_EQ(r.out.rfind("usage: html-to-text", 0), 0u) << arguments;
  }
}

TEST_F(HtmlToTextTool, MissingFile) {
  RunResult r = RunTool("'" + dir_.Path() + "/none.html'");
  // An unreadable file gives 1, which keeps it apart from the 2 of a usage error.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace lira
