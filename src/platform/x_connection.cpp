/*
 * Gives each thread its own connection and sends client messages over it. Errors are counted per
 * thread, so a sender can compare the count before and after a round trip to learn whether its own
 * request failed.
 */
#include "platform/x_connection.h"

#include <mutex>

namespace lira {
namespace {

thread_local unsigned long t_errorCount = 0;

int IgnoreXError(Display*, XErrorEvent*) {
  ++t_errorCount;
  return 0;
}

}  // namespace

void InstallXErrorHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Must precede the other Xlib calls, since several threads use Xlib.
    XInitThreads();
    XSetErrorHandler(&IgnoreXError);
  });
}

unsigned long XErrorCountOfThisThread() { return t_errorCount; }

XConnection::XConnection() {
  InstallXErrorHandler();
  display_ = XOpenDisplay(nullptr);
}

XConnection::~XConnection() {
  if (display_) XCloseDisplay(display_);
}

Display* ThreadDisplay() {
  thread_local XConnection connection;
  return connection.Get();
}

Atom PostedMessageAtom(Display* display) {
  return XInternAtom(display, "_LIRA_WINDOW_MESSAGE", False);
}

bool SendClientMessage(std::uint32_t window, const std::array<std::uint32_t, 3>& data) {
  Display* display = ThreadDisplay();
  if (!display || window == 0) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = PostedMessageAtom(display);
  event.xclient.format = 32;
  // Xlib takes format-32 data as longs, even where a long has 64 bits.
  for (std::size_t i = 0; i < data.size(); ++i)
    event.xclient.data.l[i] = static_cast<long>(data[i]);
  const unsigned long errorsBefore = t_errorCount;
  // A nonzero status does not prove that the window exists; that error arrives during XSync and
  // raises the count.
  const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
  // A round trip also keeps errors from piling up unread on a connection that never reads.
  XSync(display, False);
  return sent != 0 && t_errorCount == errorsBefore;
}

}  // namespace lira
