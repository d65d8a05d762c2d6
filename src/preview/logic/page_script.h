// The configured page script runs only on pages whose address contains the text of one of its
// "//match:" lines.
#pragma once

#include <string_view>

namespace lira {

// True at the first line that begins with "//match:" (exactly, case-sensitive) and whose
// non-empty rest occurs in `address` (case-sensitive). Lines end at CR, LF or both.
bool ScriptMatchesAddress(std::u16string_view script, std::u16string_view address);

}  // namespace lira
