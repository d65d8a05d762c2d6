// Work for the main loop once it has nothing more urgent: the window system's pending events
// (a burst of client messages) are all handled first.
#pragma once

#include <functional>

namespace lira {

void RunWhenIdle(std::function<void()> work);

}  // namespace lira
