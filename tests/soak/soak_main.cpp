// preview_soak [--messages N] [--seed S] [--max-growth PERCENT]: drives a real lirabox with N
// messages (10,000 by default) under $DISPLAY and prints its figures; exit code 1 on a fault.
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "soak/preview_soak.h"

namespace {

bool ReadOptions(int argc, char** argv, lira::SoakOptions& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const char* value = argv[i + 1];
    if (std::strcmp(argv[i], "--messages") == 0) {
      options.messages = std::strtoul(value, nullptr, 10);
    } else if (std::strcmp(argv[i], "--seed") == 0) {
      options.seed = static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10));
    } else if (std::strcmp(argv[i], "--max-growth") == 0) {
      options.maxGrowthPercent = std::strtod(value, nullptr);
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && options.messages > 0;
}

}  // namespace

int main(int argc, char** argv) {
  lira::SoakOptions options;
  options.lirabox = LIRABOX_PATH;
  if (!ReadOptions(argc, argv, options)) {
    std::cerr << "usage: " << argv[0] << " [--messages N] [--seed S] [--max-growth PERCENT]\n";
    return 2;
  }
  lira::PreviewSoak soak(options);
  const bool passed = soak.Run();
  soak.PrintFigures(std::cout);
  std::cout << (passed ? "PASSED" : "FAILED") << std::endl;
  return passed ? 0 : 1;
}
