// Handing work to the main loop: from another thread, or for later on the main thread once the
// window system's pending events (e.g. a burst of client messages) are all handled.
#pragma once

#include <functional>

namespace lira {

// Runs task on the main loop's thread; tasks posted from one thread run in the order posted.
// Called on that thread, it runs at once.
void PostToMainLoop(std::function<void()> task);

// Runs work on the main loop after the events pending now, ahead of painting and idle work;
// never at once.
void RunAfterPendingEvents(std::function<void()> work);

}  // namespace lira
