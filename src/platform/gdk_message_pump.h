// Serves a MessageDispatcher from the GTK main loop: our client messages to windows created on
// GDK's own display connection reach GDK's event queue, and a GDK event filter hands them on.
#pragma once

#include "platform/message_dispatcher.h"

namespace lira {

// GDK's Xlib connection; the dispatcher of a GTK program must be built on it. Throws
// std::runtime_error, saying what to do, when GDK runs on another backend (Wayland) or has no
// display.
Display* GdkXDisplay();

class GdkMessagePump {
 public:
  explicit GdkMessagePump(MessageDispatcher& dispatcher);
  ~GdkMessagePump();
  GdkMessagePump(const GdkMessagePump&) = delete;
  GdkMessagePump& operator=(const GdkMessagePump&) = delete;

 private:
  MessageDispatcher& dispatcher_;
};

}  // namespace lira
