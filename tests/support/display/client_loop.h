// A test playing the mail client: serves its windows while it waits for the preview.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>

#include "platform/message_dispatcher.h"

namespace lira {

// Dispatches the client's messages until `done` holds (true) or `timeout` has passed (false).
bool ServeUntil(MessageDispatcher& dispatcher, const std::function<bool()>& done,
                std::chrono::steady_clock::duration timeout);

// A mapped top-level window for the preview to fill.
Window NewParentWindow(Display* display, unsigned width, unsigned height);

}  // namespace lira
