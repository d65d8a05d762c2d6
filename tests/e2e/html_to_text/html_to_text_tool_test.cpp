// Runs the html-to-text program as a user would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/temp_folder.h"

namespace lira {
namespace {

struct RunResult {
  // Stays -1 when the shell could not be started or did not exit normally, so it matches none of
  // the codes the tests expect.
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A path quoted for the shell. Appended piece by piece: GCC 12 at -O3 warns wrongly
// (-Wrestrict) on a literal prepended to a std::string.
std::string Quoted(const std::string& path) {
  // The quotes keep spaces and shell signs in the path literal. The path itself must hold no
  // single quote, which would end the quoting early.
  std::string quoted(1, '\'');
  quoted += path;
  quoted += '\'';
  return quoted;
}

// Holds a title and a style sheet, a CR LF between head and body, two named characters and a link,
// so that each option has something to change in the output.
constexpr char kMail[] =
    "<html><head><title>Hi</title><style>p{}</style></head>\r\n"
    "<body><p>Caf&eacute; &euro;5</p><a href=\"http://x.example/\">site</a></body></html>";

class HtmlToTextTool : public testing::Test {
 protected:
  // Runs the tool with shell words, its standard input piped from feeder when given, else empty
  // unless the words redirect it.
  RunResult Run(const std::string& words, const std::string& feeder = "") const {
    // popen hands back standard output only, so standard error goes to a file and is read
    // afterwards.
    const std::string errFile = dir_.File("stderr.txt");
    const std::string command =
        (feeder.empty() ? "" : feeder + " | ") + "LIRA_ANSI_CODEPAGE=1252 '" HTML_TO_TEXT_EXE "' " +
        (feeder.empty() ? "</dev/null " : "") + words + " 2>'" + errFile + "'";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
      return result;
    }
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      // Appended by length, so zero bytes in the output are kept.
      result.out.append(buffer, n);
    }
    // pclose waits for the shell to end, so the error file is complete when it is read below. In a
    // pipeline the status is that of the last command, here the tool and not the feeder.
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = test::TempFolder::Read(errFile);
    return result;
  }

  // Must be declared before mail_, whose initialiser writes a file into this folder; members are
  // built in the order of declaration.
  test::TempFolder dir_;
  std::string mail_ = Quoted(dir_.Write("mail.html", kMail));
};

struct ToolCase {
  const char* name;
  std::string options;
  std::string expected;
};

// GoogleTest finds this by argument type and prints the case's name in failures instead of the raw
// bytes of the struct.
void PrintTo(const ToolCase& c, std::ostream* out) { *out << c.name; }

class HtmlToTextToolOptions : public HtmlToTextTool,
                              public testing::WithParamInterface<ToolCase> {};

TEST_P(HtmlToTextToolOptions, PrintsUtf8Text) {
  RunResult r = Run(GetParam().options + " " + mail_);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, GetParam().expected);
  // Standard error must stay empty as well, so a warning on a successful run fails the test.
  EXPECT_EQ(r.err, "");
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

// The file's characters reach the converter as they are: only CR LF pairs outside <pre> go,
// whatever the encoding; a lone LF neither joins words nor ends a reference.
struct LineEndCase {
  const char* name;
  // A std::string and not a C string, because the UTF-16 cases hold zero bytes; those cases give
  // their length explicitly.
  std::string bytes;
  std::string expected;
};

void PrintTo(const LineEndCase& c, std::ostream* out) { *out << c.name; }

class HtmlToTextToolLineEnds : public HtmlToTextTool,
                               public testing::WithParamInterface<LineEndCase> {};

TEST_P(HtmlToTextToolLineEnds, KeepsTheFilesCharacters) {
  RunResult r = Run(Quoted(dir_.Write("lines.html", GetParam().bytes)));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, GetParam().expected);
}

// A std::string, so that + joins it to the literals in the table. The expected texts lack it: the
// mark selects the encoding and is not printed.
const std::string kUtf8Bom = "\xEF\xBB\xBF";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, HtmlToTextToolLineEnds, testing::Values(
    LineEndCase{"Lf", "Hello\nworld", "Hello\nworld"},
    LineEndCase{"LfDoesNotEndAReference", "x &ab\ncd y", "x ? y"},
    LineEndCase{"CrLf", "Hello\r\nworld", "Helloworld"},
    LineEndCase{"LoneCr", "Hello\rworld", "Hello\rworld"},
    LineEndCase{"Mixed", "a\nb\r\nc\rd\n\re\r\r\nf", "a\nbc\rd\n\re\rf"},
    LineEndCase{"PreKeepsEveryLineEnd", "<pre>a\r\nb\nc\rd</pre>", "a\r\nb\nc\rd"},
    LineEndCase{"Utf8WithoutBomLf", "caf\xC3\xA9\nna\xC3\xAFve", "caf\xC3\xA9\nna\xC3\xAFve"},
    LineEndCase{"Utf8BomLf", kUtf8Bom + "caf\xC3\xA9\nbar", "caf\xC3\xA9\nbar"},
    LineEndCase{"Utf8BomCrLf", kUtf8Bom + "a\r\nb", "ab"},
    LineEndCase{"Utf8BomMixed", kUtf8Bom + "a\nb\r\nc\rd", "a\nbc\rd"},
    LineEndCase{"Utf16LeBomMixed", std::string("\xFF\xFE" "a\0\n\0b\0\r\0\n\0c\0\r\0d\0", 18),
                "a\nbc\rd"},
    LineEndCase{"Utf16BeBomLf", std::string("\xFE\xFF\0a\0\n\0b", 8), "a\nb"},
    LineEndCase{"AnsiLf", "caf\xE9\nbar", "caf\xC3\xA9\nbar"},
    LineEndCase{"AnsiCrLf", "caf\xE9\r\nbar", "caf\xC3\xA9" "bar"}),
    [](const testing::TestParamInfo<LineEndCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(HtmlToTextTool, ReadsStandardInput) {
  const std::string input = Quoted(dir_.Write("in.html", "<p>Hello\nworld"));
  // Standard input is read for a dash, for no file name at all, and for a dash after an option.
  for (const std::string& words : {"- <" + input, "<" + input, "--whole - <" + input}) {
    RunResult r = Run(words);
    EXPECT_EQ(r.exitCode, 0) << words;
    EXPECT_EQ(r.out, "Hello\nworld") << words;
  }
  // A pipe, whose size is not known in advance.
  RunResult r = Run("", "cat " + input);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "Hello\nworld");
}

TEST_F(HtmlToTextTool, OwnTable) {
  // The table starts with a byte order mark, uses CR LF, and its last line has a trailing space
  // but no line end. The space must go: the mail's "&euro;5" becomes "EUR5", not "EUR 5".
  std::string table = dir_.Write("codes.txt", "\xEF\xBB\xBF&eacute;=e\r\n&euro;=EUR ");
  RunResult r = Run("--table " + Quoted(table) + " " + mail_);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "Cafe EUR5site");
}

TEST_F(HtmlToTextTool, HelpGoesToStandardOutput) {
  // The last case shows that help is also honoured after another option, and none of the cases
  // needs an input file.
  for (const char* words : {"--help", "-h", "--whole --help"}) {
    RunResult r = Run(words);
    EXPECT_EQ(r.exitCode, 0) << words;
    // rfind with position 0 can only match at the start, so this is a test for a prefix.
    EXPECT_EQ(r.out.rfind("usage: html-to-text", 0), 0u) << words;
    EXPECT_EQ(r.err, "") << words;
  }
}

TEST_F(HtmlToTextTool, UsageErrors) {
  // In order: an unknown long option, an unknown short one, a length that is no number, two files,
  // an option without its value, and standard input together with a file.
  for (std::string words : {"--bogus " + mail_, "-x " + mail_, "--max-len x " + mail_,
                            mail_ + " " + mail_, mail_ + " --table", "- " + mail_}) {
    RunResult r = Run(words);
    EXPECT_EQ(r.exitCode, 2) << words;
    EXPECT_EQ(r.out, "") << words;
    EXPECT_EQ(r.err.rfind("usage: html-to-text", 0), 0u) << words;
  }
}

TEST_F(HtmlToTextTool, UnreadableFileIsNamedWithTheReason) {
  const std::string missing = dir_.Path() + "/none.html";
  RunResult r = Run(Quoted(missing));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  // The path appears without the shell's quotes, and the reason is the C library's text for the
  // error.
  EXPECT_EQ(r.err, "html-to-text: cannot read " + missing + ": No such file or directory\n");

  // On Linux a directory can be opened for reading and only the read fails, so this reaches a
  // later error than the missing file does.
  r = Run(Quoted(dir_.Path()));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "html-to-text: cannot read " + dir_.Path() + ": Is a directory\n");
}

TEST_F(HtmlToTextTool, FailedOutputIsAnError) {
  // Every write to /dev/full fails for lack of space. The redirection replaces the pipe to the
  // test, and with buffered output the error may appear only when the buffer is flushed.
  RunResult r = Run(mail_ + " >/dev/full");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("cannot write the text"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace lira
