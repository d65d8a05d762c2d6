// Lirapatch's arguments: one argument a line.
#include <cstddef>
#include <cstdint>

#include "fuzz_input.h"
#include "upgrader/params.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lira;
  // Each line is decoded on its own, so one argument may be UTF-16LE behind its mark while the
  // next is UTF-8.
  const auto args = FuzzLines({reinterpret_cast<const char*>(data), size});
  const UpgradeParams params(args);
  params.HasRequired();
  params.IsChinese();
  return 0;
}
