// Lirabox's arguments: one argument a line (the program's own path comes first). The start
// message reader is a stand-in.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "preview/logic/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lira;
  std::vector<std::string> lines(1, "lirabox");
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::vector<const char*> args;
  for (const std::string& line : lines) args.push_back(line.c_str());
  const CommandLine line =
      ParseCommandLine(args, [](std::int32_t) { return std::string("message"); });
  ShouldRun(line, false);
  return 0;
}
