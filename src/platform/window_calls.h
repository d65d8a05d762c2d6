// The window calls that work on any window, ours or a foreign one. Each runs on the calling
// thread's own display connection and survives windows that vanish meanwhile.
#pragma once

#include <string>

#include "platform/window_message.h"

namespace lira {

// Queues `msg` for `window`'s owner and returns without waiting for it; false when there is no
// display, no window, or the server refused the event.
bool PostMessage(WindowHandle window, std::uint32_t msg, std::uint32_t wParam,
                 std::uint32_t lParam);

// `window` is not 0 and the X server knows it as a window.
bool IsWindow(WindowHandle window);

// The class part of the window's WM_CLASS, read afresh, at most 255 characters; empty when the
// window has none or is gone.
std::u16string GetWindowClassName(WindowHandle window);

}  // namespace lira
