/*
 * Connects GDK's event stream to a MessageDispatcher. The pump's lifetime is the filter's
 * lifetime: while it exists, GDK offers its X events to FilterMessage, which passes them to
 * Dispatch.
 */
#include "platform/gdk_message_pump.h"

#include <gdk/gdkx.h>

#include <stdexcept>
#include <string>

namespace lira {
namespace {

GdkFilterReturn FilterMessage(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  auto* dispatcher = static_cast<MessageDispatcher*>(data);
  // Removing a handled event ends GDK's processing of it; the rest must continue, or GTK's own
  // windows would miss their events.
  return dispatcher->Dispatch(*static_cast<XEvent*>(xevent)) ? GDK_FILTER_REMOVE
                                                             : GDK_FILTER_CONTINUE;
}

}  // namespace

Display* GdkXDisplay() {
  GdkDisplay* display = gdk_display_get_default();
  // A Wayland display would die of an invalid cast in the first X11 call.
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) {
    std::string problem = "The preview needs GDK's X11 backend, but GDK runs on ";
    problem.append(display != nullptr ? G_OBJECT_TYPE_NAME(display) : "no display")
        .append(
            ": call gdk_set_allowed_backends(\"x11\") before gtk_init (XWayland serves it "
            "in a Wayland session).");
    throw std::runtime_error(problem);
  }
  return gdk_x11_display_get_xdisplay(display);
}

GdkMessagePump::GdkMessagePump(MessageDispatcher& dispatcher) : dispatcher_(dispatcher) {
  // The null window makes the filter see events for all windows. GDK keeps a bare pointer to the
  // dispatcher, which must therefore outlive the pump.
  gdk_window_add_filter(nullptr, &FilterMessage, &dispatcher_);
}

GdkMessagePump::~GdkMessagePump() {
  // GDK finds the filter by function and data, so both must equal those given when adding it.
  gdk_window_remove_filter(nullptr, &FilterMessage, &dispatcher_);
}

}  // namespace lira
