// Receiving window messages: the loop that owns a display connection hands every X event to
// Dispatch, which gives our client messages to the handler registered for their window. A plain
// Xlib loop calls ProcessEvents; a GTK loop calls Dispatch from a GDK event filter on the GDK
// display's connection (see docs/window-messages.md).
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <map>

#include "platform/window_message.h"

namespace lira {

class MessageDispatcher {
 public:
  // `display` is the connection that creates the receiving windows and reads their events;
  // nullptr gives a dispatcher that never receives anything.
  explicit MessageDispatcher(Display* display);

  Display* GetDisplay() const { return display_; }

  void Register(WindowHandle window, MessageHandler handler);
  void Unregister(WindowHandle window);

  // True when `event` was one of our messages to a registered window; it has then been handled.
  bool Dispatch(const XEvent& event);
  // Hands `message` to the handler of `window` within the process, as if it had come through X.
  // False when no handler is registered for it.
  bool Deliver(WindowHandle window, const WindowMessage& message);

  // For loops without a toolkit: waits up to `wait` for events, then dispatches all queued ones.
  void ProcessEvents(std::chrono::milliseconds wait);

 private:
  Display* display_;
  Atom posted_;
  std::map<WindowHandle, MessageHandler> handlers_;
};

}  // namespace lira
