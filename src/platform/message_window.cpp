#include "platform/message_window.h"

#include <atomic>

namespace lira {
namespace {

// A handle for a window that exists only inside the process. X never gives out ids with the top
// bit set, so it cannot name a real window.
WindowHandle NextLocalHandle() {
  static std::atomic<WindowHandle> last{0x80000000u};
  return ++last;
}

WindowHandle CreateMessageWindow(Display* display) {
  XSetWindowAttributes attributes{};
  return static_cast<WindowHandle>(XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0,
                                                 0, InputOnly, CopyFromParent, 0, &attributes));
}

}  // namespace

MessageWindow::MessageWindow(MessageDispatcher& dispatcher, MessageHandler handler)
    : dispatcher_(dispatcher) {
  Display* display = dispatcher.GetDisplay();
  handle_ = display ? CreateMessageWindow(display) : NextLocalHandle();
  dispatcher_.Register(handle_, std::move(handler));
  // Peers learn the handle at once and may post to it before our loop runs again.
  if (display) XFlush(display);
}

MessageWindow::~MessageWindow() {
  dispatcher_.Unregister(handle_);
  if (!dispatcher_.GetDisplay()) return;
  XDestroyWindow(dispatcher_.GetDisplay(), handle_);
  XFlush(dispatcher_.GetDisplay());
}

}  // namespace lira
