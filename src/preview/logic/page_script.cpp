/*
 * Walks the script line by line as views, without copying, and stops at the first match line that
 * fits the address.
 */
#include "preview/logic/page_script.h"

namespace lira {
namespace {

constexpr std::u16string_view kMatchMarker = u"//match:";

}  // namespace

bool ScriptMatchesAddress(std::u16string_view script, std::u16string_view address) {
  std::size_t start = 0;
  // The start may equal the size after a final line break; substr allows that and gives an empty
  // line.
  while (start <= script.size()) {
    const std::size_t end = script.find_first_of(u"\r\n", start);
    const std::u16string_view line = script.substr(
        start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
    if (line.starts_with(kMatchMarker)) {
      const std::u16string_view rest = line.substr(kMatchMarker.size());
      // An empty rest would be found in any address and let the script run everywhere.
      if (!rest.empty() && address.find(rest) != std::u16string_view::npos) return true;
    }
    if (end == std::u16string_view::npos) break;
    // Between CR and LF this yields an empty line, which cannot begin with the marker.
    start = end + 1;
  }
  return false;
}

}  // namespace lira
