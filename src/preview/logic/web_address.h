// The addresses the preview hands to a web browser.
#pragma once

#include <string_view>

namespace lira {

// Begins with "http://", "https://" or "www." in any letter case. Anything else ("ssh:",
// "openfile:", "data:", "file:" ...) would make the browser, or whatever it passes the address on
// to, act outside the web.
bool IsWebAddress(std::u16string_view address);

}  // namespace lira
