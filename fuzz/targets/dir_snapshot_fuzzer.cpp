// The snapshot file an update brings: a root line, then one "|"-separated line per file.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "upgrader/dir_snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lira;
  std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
  DirSnapshot snapshot;
  snapshot.LoadFromStream(stream);
  return 0;
}
