/*
 * Creates and destroys bare windows, ending each change in an XSync so that other connections can
 * rely on it at once.
 */
#include "support/display/test_window.h"

namespace lira::test {

Window TestWindows::Create() const {
  Display* display = Get();
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  XSync(display, False);
  return window;
}

void TestWindows::Destroy(Window window) const {
  XDestroyWindow(Get(), window);
  XSync(Get(), False);
}

}  // namespace lira::test
