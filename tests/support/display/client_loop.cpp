/*
 * Keeps a client's messages flowing while a test waits, and makes the window it offers to the
 * preview. The condition is tested before the deadline, so one that already holds succeeds even
 * with a zero time-out.
 */
#include "support/display/client_loop.h"

namespace lira {

using namespace std::chrono_literals;

bool ServeUntil(MessageDispatcher& dispatcher, const std::function<bool()>& done,
                std::chrono::steady_clock::duration timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    dispatcher.ProcessEvents(50ms);
  }
  return true;
}

Window NewParentWindow(Display* display, unsigned width, unsigned height) {
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0, 0xFFFFFF);
  XMapWindow(display, window);
  XSync(display, False);
  return window;
}

}  // namespace lira
