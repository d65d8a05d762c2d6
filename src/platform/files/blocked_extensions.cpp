/*
 * Matches an extension against the fixed list; with 11 entries, the index passed is 10.
 */
#include "platform/files/blocked_extensions.h"

#include "textutil/str_helpers.h"

namespace lira {

bool IsBlockedExtension(std::u16string_view ext) {
  return IndexOfText(ext, kBlockedExtensions, static_cast<int>(kBlockedExtensions.size()) - 1,
                     false) >= 0;
}

}  // namespace lira
