/*
 * Answers the two informational options by building the whole reply first and writing it to stdout
 * in one go.
 */
#include "textutil/info_options.h"

#include <cstdio>
#include <string>

namespace lira {

std::string_view ProgramVersion() { return LIRA_VERSION; }

bool AnswerInfoOption(int argc, char** argv, std::string_view program, std::string_view usage) {
  // argv[0] is the program name, so 2 means exactly one argument.
  if (argc != 2) return false;
  const std::string_view option = argv[1];
  std::string text;
  if (option == "--help") {
    text = usage;
  } else if (option == "--version") {
    text = std::string(program) + " " + std::string(ProgramVersion()) + "\n";
  } else {
    return false;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  return true;
}

}  // namespace lira
