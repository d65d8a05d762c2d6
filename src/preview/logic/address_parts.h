// File-name parts of an address or a Windows-style path, with "/" and "\" both separating
// folders.
#pragma once

#include <string>
#include <string_view>

namespace lira {

// Everything after the last "/" or "\"; the whole address when it has neither.
std::u16string AddressFileName(std::u16string_view address);

// The text from the last "." on, provided that no "\" or ":" follows it; empty otherwise.
std::u16string FileExtension(std::u16string_view name);

}  // namespace lira
