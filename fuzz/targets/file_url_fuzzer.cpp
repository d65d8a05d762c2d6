// URL decoding and file URLs. A malformed escape raises UrlDecodeError, which is the documented
// answer; anything else escaping is a fault.
#include <cstddef>
#include <cstdint>

#include "fuzz_input.h"
#include "textutil/text_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lira;
  FuzzInput input(data, size);
  const std::string_view first = input.Line();
  const std::string_view second = input.Rest();
  try {
    URLDecode(first);
  } catch (const UrlDecodeError&) {
  }
  try {
    FileUrlToPath(FuzzText(first));
  } catch (const UrlDecodeError&) {
  }
  try {
    SameFileUrl(FuzzText(first), FuzzText(second));
  } catch (const UrlDecodeError&) {
  }
  return 0;
}
