/*
 * Drop plays the source half of a drag in one blocking call: it claims the selection, announces
 * the drag, waits for the target's status, then sends the drop and waits for the finish. The
 * target fetches the addresses with a selection request, which is answered only while
 * WaitForMessage drains the connection. uriList_ is the text handed over, so it is filled before
 * the selection is claimed.
 */
#include "xdnd_source.h"

#include <X11/Xatom.h>

#include <chrono>

namespace lira::test {
namespace {

constexpr long kXdndVersion = 5;
// Applies to each wait separately, and Drop waits twice.
constexpr auto kStepTimeout = std::chrono::seconds(30);

Atom Intern(Display* display, const char* name) { return XInternAtom(display, name, False); }

}  // namespace

XdndFileSource::XdndFileSource() : display_(XOpenDisplay(nullptr)) {
  if (display_ == nullptr) return;
  // Never mapped: it only owns the selection and receives the target's replies.
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
}

XdndFileSource::~XdndFileSource() {
  if (display_ == nullptr) return;
  XDestroyWindow(display_, window_);
  XCloseDisplay(display_);
}

void XdndFileSource::SendToTarget(Window target, Atom type, long l1, long l2, long l3, long l4) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(window_);
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(display_, target, False, NoEventMask, &event);
  XFlush(display_);
}

void XdndFileSource::Answer(const XSelectionRequestEvent& request) {
  XEvent notify{};
  notify.xselection.type = SelectionNotify;
  notify.xselection.requestor = request.requestor;
  notify.xselection.selection = request.selection;
  notify.xselection.target = request.target;
  notify.xselection.time = request.time;
  // Property 0 (None) means the conversion was refused; it stays for every target but
  // text/uri-list.
  notify.xselection.property = 0;
  if (request.target == Intern(display_, "text/uri-list")) {
    XChangeProperty(display_, request.requestor, request.property, request.target, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(uriList_.data()),
                    static_cast<int>(uriList_.size()));
    notify.xselection.property = request.property;
  }
  // Sent after the property is written, because the requestor reads it on this event.
  XSendEvent(display_, request.requestor, False, NoEventMask, &notify);
  XFlush(display_);
}

// Selection requests are answered along the way and other events dropped. On a timeout `answer`
// keeps its value.
bool XdndFileSource::WaitForMessage(Atom type, long* answer, const std::function<void()>& serve) {
  const auto deadline = std::chrono::steady_clock::now() + kStepTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == SelectionRequest) Answer(event.xselectionrequest);
      if (event.type == ClientMessage && event.xclient.message_type == type) {
        *answer = event.xclient.data.l[1];
        return true;
      }
    }
    serve();
  }
  return false;
}

bool XdndFileSource::Drop(Window target, int x, int y, const std::vector<std::string>& uris,
                          const std::function<void()>& serve) {
  if (display_ == nullptr) return false;
  uriList_.clear();
  // Each address ends in CRLF, the last one too: "a" and "b" give "a\r\nb\r\n".
  for (const std::string& uri : uris) uriList_ += uri + "\r\n";
  XSetSelectionOwner(display_, Intern(display_, "XdndSelection"), window_, CurrentTime);

  int rootX = 0;
  int rootY = 0;
  Window child = 0;
  XTranslateCoordinates(display_, target, DefaultRootWindow(display_), x, y, &rootX, &rootY,
                        &child);
  const Atom copy = Intern(display_, "XdndActionCopy");
  // The version sits in the top byte (5 gives 0x05000000); bit 0 stays clear as the types fit in
  // the message itself.
  SendToTarget(target, Intern(display_, "XdndEnter"), kXdndVersion << 24,
               static_cast<long>(Intern(display_, "text/uri-list")), 0, 0);
  // Root coordinates share one value: x 300, y 200 gives 300 * 65536 + 200 = 19661000.
  SendToTarget(target, Intern(display_, "XdndPosition"), 0, (rootX << 16) | rootY, CurrentTime,
               static_cast<long>(copy));
  long status = 0;
  // Bit 0 of the status says whether the target would take the drop; a refusal and a timeout both
  // end in a leave.
  if (!WaitForMessage(Intern(display_, "XdndStatus"), &status, serve) || (status & 1) == 0) {
    SendToTarget(target, Intern(display_, "XdndLeave"), 0, 0, 0, 0);
    return false;
  }
  SendToTarget(target, Intern(display_, "XdndDrop"), 0, CurrentTime, 0, 0);
  long finished = 0;
  return WaitForMessage(Intern(display_, "XdndFinished"), &finished, serve) && (finished & 1);
}

}  // namespace lira::test
