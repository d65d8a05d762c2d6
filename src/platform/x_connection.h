// Display connections. Foreign windows can vanish at any moment, so no X error may end the
// process: every connection we open first installs a handler that swallows errors, and callers
// judge success by the status of requests that wait for a reply.
#pragma once

#include <X11/Xlib.h>

#include <array>
#include <cstdint>

namespace lira {

// Safe to call often; installs the non-fatal error handler once per process. A GTK host calls it
// before gtk_init so that GDK keeps it as the handler outside its own error traps.
void InstallXErrorHandler();

// How many X errors the handler has swallowed on the calling thread (only while it is the
// installed handler), so a request's failure can be seen after a round trip.
unsigned long XErrorCountOfThisThread();

// One connection, closed with the object.
class XConnection {
 public:
  XConnection();  // the display named by $DISPLAY; Get() is nullptr when that fails
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  Display* Get() const { return display_; }

 private:
  Display* display_;
};

// The calling thread's private connection, opened on first use and closed when the thread ends;
// nullptr when no display can be reached.
Display* ThreadDisplay();

// The atom that marks our client messages: "_LIRA_WINDOW_MESSAGE".
Atom PostedMessageAtom(Display* display);

// Sends a format-32 client message of our type, carrying `data` (message number, wParam,
// lParam), to `window` on the calling thread's connection, with event mask 0 so it reaches the
// window's creator. Waits for the server (not the receiver) so a vanished window shows as failure.
bool SendClientMessage(std::uint32_t window, const std::array<std::uint32_t, 3>& data);

}  // namespace lira
