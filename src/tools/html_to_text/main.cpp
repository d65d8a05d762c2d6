// html-to-text: prints the plain text of an HTML file as UTF-8, converted as the preview window
// converts a mail for translation.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "textutil/encoding.h"
#include "textutil/html_to_text.h"
#include "textutil/info_options.h"
#include "textutil/text_files.h"

namespace {

constexpr char kUsage[] =
    "usage: html-to-text [--show-links] [--max-len N] [--whole] [--table FILE] HTML-FILE\n";

struct Arguments {
  bool showLinks = false;
  int maxLen = -1;
  bool bodyOnly = true;
  std::string table = "Language/HtmlCode.txt";
  std::string file;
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
    if (arg == "--show-links") {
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
    } else if (arg.starts_with("--") || haveFile) {
      return std::nullopt;
    } else {
      args.file = arg;
      haveFile = true;
    }
  }
  if (!haveFile) {
    return std::nullopt;
  }
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  if (lira::AnswerInfoOption(argc, argv, "html-to-text", kUsage)) return 0;
  std::optional<Arguments> args = ParseArguments(argc, argv);
  if (!args) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(args->file, ec) ||
      !std::ifstream(args->file, std::ios::binary)) {
    std::fprintf(stderr, "html-to-text: cannot read %s\n", args->file.c_str());
    return 1;
  }
  std::u16string html =
      lira::LoadTextFile(lira::FromUtf8(args->file), lira::TextEncoding::Unspecified);
  std::u16string text = lira::HtmlToText(html, args->showLinks, args->maxLen, args->bodyOnly,
                                         lira::FromUtf8(args->table));
  std::string out = lira::ToUtf8(text);
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    return 1;
  }
  return 0;
}
