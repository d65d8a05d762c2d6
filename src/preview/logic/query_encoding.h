// Percent-encoding of text for the query part of the translation address.
#pragma once

#include <string>
#include <string_view>

namespace lira {

// Letters, digits and "!$'()*-.@_" stay; every other code unit up to 128 becomes "%" and two
// lower-case hex digits; non-ASCII code units stay as they are (the browser encodes them).
std::u16string EncodeForQuery(std::u16string_view text);

}  // namespace lira
