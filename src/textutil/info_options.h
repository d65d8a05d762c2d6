// "--help" and "--version" for the programs a person may run.
#pragma once

#include <string_view>

namespace lira {

// The version the build gives the programs (the project's version).
std::string_view ProgramVersion();

// When the only argument is "--help" or "--version": prints `usage`, or `program` and the
// version, to stdout and returns true. False, printing nothing, for any other arguments.
bool AnswerInfoOption(int argc, char** argv, std::string_view program, std::string_view usage);

}  // namespace lira
