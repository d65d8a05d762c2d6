/*
 * Routes X client messages to the handler registered for their target window. Events come from
 * ProcessEvents, which drains the connection itself, or from another loop that calls Dispatch;
 * Dispatch filters and unpacks them, and Deliver looks up the handler.
 */
#include "platform/message_dispatcher.h"

#include <poll.h>

#include "platform/x_connection.h"

namespace lira {
namespace {

// Xlib sign-extends format-32 data on 64-bit systems.
std::uint32_t Word(long value) { return static_cast<std::uint32_t>(value); }

}  // namespace

// Without a display the atom is None, and Dispatch then refuses every event.
MessageDispatcher::MessageDispatcher(Display* display)
    : display_(display), posted_(display ? PostedMessageAtom(display) : None) {}

// Registering a window again replaces its handler.
void MessageDispatcher::Register(WindowHandle window, MessageHandler handler) {
  handlers_[window] = std::move(handler);
}

void MessageDispatcher::Unregister(WindowHandle window) { handlers_.erase(window); }

bool MessageDispatcher::Dispatch(const XEvent& event) {
  if (event.type != ClientMessage || event.xclient.format != 32) return false;
  const XClientMessageEvent& client = event.xclient;
  if (client.message_type == None || client.message_type != posted_) return false;
  return Deliver(
      Word(static_cast<long>(client.window)),
      WindowMessage{Word(client.data.l[0]), Word(client.data.l[1]), Word(client.data.l[2])});
}

bool MessageDispatcher::Deliver(WindowHandle window, const WindowMessage& message) {
  auto found = handlers_.find(window);
  if (found == handlers_.end()) return false;
  // The handler may unregister its window (a close message), so run a copy.
  MessageHandler handler = found->second;
  handler(message);
  return true;
}

void MessageDispatcher::ProcessEvents(std::chrono::milliseconds wait) {
  if (!display_) return;
  XFlush(display_);
  // Events Xlib has already read no longer make the socket readable, so polling without this check
  // could sleep while some are queued.
  if (XPending(display_) == 0) {
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(wait.count()));
  }
  // XPending is asked again each round, so messages that arrive during a handler are served in
  // this call too.
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    Dispatch(event);
  }
}

}  // namespace lira
