#include "platform/handled_object.h"

namespace lira {

THandledObject::THandledObject(MessageDispatcher& dispatcher) : dispatcher_(dispatcher) {
  Display* display = dispatcher.GetDisplay();
  if (!display) return;
  XSetWindowAttributes attributes{};
  const Window window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0,
                                      InputOnly, CopyFromParent, 0, &attributes);
  handle_ = static_cast<WindowHandle>(window);
  dispatcher_.Register(handle_, [this](TMessage& message) { WndProc(message); });
  // Peers learn the handle at once and may post to it before our loop runs again.
  XFlush(display);
}

THandledObject::~THandledObject() {
  if (handle_ == 0) return;
  dispatcher_.Unregister(handle_);
  XDestroyWindow(dispatcher_.GetDisplay(), handle_);
  XFlush(dispatcher_.GetDisplay());
}

void THandledObject::WndProc(TMessage& message) {
  if (OnMessage) {
    OnMessage(message);
  } else {
    message.Result = 0;
  }
}

}  // namespace lira
