#include "platform/gdk_message_pump.h"

#include <gdk/gdkx.h>

namespace lira {
namespace {

GdkFilterReturn FilterMessage(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  auto* dispatcher = static_cast<MessageDispatcher*>(data);
  return dispatcher->Dispatch(*static_cast<XEvent*>(xevent)) ? GDK_FILTER_REMOVE
                                                               : GDK_FILTER_CONTINUE;
}

}  // namespace

Display* GdkXDisplay() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

GdkMessagePump::GdkMessagePump(MessageDispatcher& dispatcher) : dispatcher_(dispatcher) {
  gdk_window_add_filter(nullptr, &FilterMessage, &dispatcher_);
}

GdkMessagePump::~GdkMessagePump() {
  gdk_window_remove_filter(nullptr, &FilterMessage, &dispatcher_);
}

}  // namespace lira
