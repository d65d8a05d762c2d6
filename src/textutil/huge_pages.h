// Huge pages for large buffers that are about to be filled.
#pragma once

#include <cstddef>

namespace lira {

// Asks the kernel to back the whole 2 MiB pages inside [data, data + bytes) with huge pages.
// Filling fresh memory costs one fault per 4 KiB page, which on a large buffer costs as much as
// the work that fills it. Only advice: the kernel may say no, and nothing changes but speed.
void AdviseHugePages(void* data, std::size_t bytes);

}  // namespace lira
