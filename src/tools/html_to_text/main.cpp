// html-to-text: prints the plain text of an HTML file, or of standard input, as UTF-8, converted
// as the preview window converts a mail for translation.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "textutil/encoding.h"
#include "textutil/html_code_table.h"
#include "textutil/html_to_text.h"
#include "textutil/info_options.h"
#include "textutil/text_file_decoder.h"

namespace {

constexpr char kUsage[] =
    "usage: html-to-text [--show-links] [--max-len N] [--whole] [--table FILE] [HTML-FILE | -]\n"
    "Prints the text of HTML-FILE, or of standard input when it is \"-\" or missing, as UTF-8.\n";

constexpr std::string_view kStandardInput = "-";

struct Arguments {
  bool help = false;
  bool showLinks = false;
  int maxLen = -1;
  bool bodyOnly = true;
  std::string table = "Language/HtmlCode.txt";
  std::string file{kStandardInput};
};

std::optional<int> ParseInt(const std::string& s) {
  std::size_t used = 0;
  try {
    int value = std::stoi(s, &used);
    return used == s.size() ? std::optional<int>(value) : std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<Arguments> ParseArguments(int argc, char** argv) {
  Arguments args;
  bool haveFile = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      args.help = true;
    } else if (arg == "--show-links") {
      args.showLinks = true;
    } else if (arg == "--whole") {
      args.bodyOnly = false;
    } else if (arg == "--max-len" && hasValue) {
      std::optional<int> n = ParseInt(argv[++i]);
      if (!n) {
        return std::nullopt;
      }
      args.maxLen = *n;
    } else if (arg == "--table" && hasValue) {
      args.table = argv[++i];
    } else if ((arg.starts_with("-") && arg != kStandardInput) || haveFile) {
      return std::nullopt;
    } else {
      args.file = arg;
      haveFile = true;
    }
  }
  return args;
}

// Reads everything from fd into the decoder, a buffer at a time; the errno of a failed read.
std::optional<int> ReadInto(int fd, lira::TextFileDecoder& decoder) {
  std::vector<char> buffer(std::size_t{1} << 20);
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got == 0) return std::nullopt;
    if (got > 0) {
      decoder.Add(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    } else if (errno != EINTR) {
      return errno;
    }
  }
}

// The input's characters as they are, only decoded; an error message when it cannot be read.
std::optional<std::u16string> ReadInput(const std::string& file, std::string& error) {
  const bool standardInput = file == kStandardInput;
  const int fd = standardInput ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  const std::string name = standardInput ? "standard input" : file;
  if (fd < 0) {
    error = "cannot read " + name + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  const bool sized = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  lira::TextFileDecoder decoder(sized ? static_cast<std::size_t>(st.st_size) : 0);
  const std::optional<int> failure = ReadInto(fd, decoder);
  if (!standardInput) ::close(fd);
  if (failure) {
    error = "cannot read " + name + ": " + std::strerror(*failure);
    return std::nullopt;
  }
  return decoder.Finish();
}

// Converts and writes the text as it is made, so that it is never held whole; false with
// errno set when standard output fails.
bool WriteText(std::u16string_view html, const Arguments& args) {
  lira::LoadCodeTableOnce(lira::FromUtf8(args.table));
  const lira::HtmlToTextOptions options{args.showLinks, args.maxLen, args.bodyOnly};
  bool written = true;
  std::string bytes;  // one buffer for every piece
  lira::HtmlToText(html, options, lira::LoadedCodeTable(), [&](std::u16string_view piece) {
    bytes.clear();
    lira::AppendUtf8(piece, bytes);
    written = written && std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
  });
  return std::fflush(stdout) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (lira::AnswerInfoOption(argc, argv, "html-to-text", kUsage)) return 0;
  std::optional<Arguments> args = ParseArguments(argc, argv);
  if (!args) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (args->help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::string error;
  try {
    std::optional<std::u16string> html = ReadInput(args->file, error);
    if (html && !WriteText(*html, *args)) {
      error = std::string("cannot write the text: ") + std::strerror(errno);
    }
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!error.empty()) {
    std::fprintf(stderr, "html-to-text: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
