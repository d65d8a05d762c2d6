// A hidden window that only receives messages: its handle never changes while the object lives,
// so a peer can always reach us through it.
#pragma once

#include "platform/message_dispatcher.h"

namespace lira {

class MessageWindow {
 public:
  // The window is created on the dispatcher's connection and served by its loop, which hands
  // every message to the window to `handler`; without a connection the window is only a
  // distinct handle inside the process that no peer can reach.
  MessageWindow(MessageDispatcher& dispatcher, MessageHandler handler);
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  WindowHandle Handle() const { return handle_; }

 private:
  MessageDispatcher& dispatcher_;
  WindowHandle handle_ = 0;
};

}  // namespace lira
