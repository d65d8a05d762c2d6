/*
 * Drives an X display the way a user would, with a warped pointer and faked button and key events,
 * and reads back what its windows and the clipboard hold. The input methods end in XSync, so the
 * server has handled their requests on return, though the program that receives the events may not
 * have. The window queries share one walk over the root's children that stops at the first match.
 * Clipboard requests run on the second connection, with an unmapped window as the requestor.
 */
#include "support/display/screen_input.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <chrono>
#include <vector>

namespace lira::test {
namespace {

// Only the root's direct children, bottom of the stack first. The list is a snapshot, so a window
// in it may be gone by the time it is queried.
std::vector<Window> TopLevels(Display* display) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<Window> list;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
    list.assign(children, children + count);
  }
  if (children != nullptr) XFree(children);
  return list;
}

bool HasAtom(Display* display, Window window, const char* property, const char* value) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  const Atom wanted = XInternAtom(display, value, False);
  // A window without the property still gives Success, with format 0, so the format is tested too.
  // Xlib hands out format 32 data as an array of long, which is why the cast to Atom also fits on
  // 64-bit systems.
  if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 16, False,
                         XA_ATOM, &type, &format, &count, &after, &data) == Success &&
      format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) found = found || atoms[i] == wanted;
  }
  if (data != nullptr) XFree(data);
  return found;
}

}  // namespace

ScreenInput::ScreenInput(Display* display, Display* clipboardDisplay)
    : display_(display),
      clipboard_(clipboardDisplay),
      requestor_(
          XCreateSimpleWindow(clipboard_, DefaultRootWindow(clipboard_), 0, 0, 1, 1, 0, 0, 0)) {}

// Only the requestor window is released here. The connections belong to the caller, and the
// clipboard one must still be open.
ScreenInput::~ScreenInput() { XDestroyWindow(clipboard_, requestor_); }

void ScreenInput::MoveTo(Window window, int x, int y) {
  // With no source window the warp is unconditional, and x and y count from the target window's
  // origin.
  XWarpPointer(display_, 0, window, 0, 0, 0, 0, x, y);
  XSync(display_, False);
}

void ScreenInput::Click(unsigned button, int count) {
  for (int i = 0; i < count; ++i) {
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
  }
  XSync(display_, False);
}

void ScreenInput::Key(KeySym key) {
  // No modifier is held, so a keysym found on a key's shifted level comes out as the unshifted
  // one.
  const KeyCode code = XKeysymToKeycode(display_, key);
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  XSync(display_, False);
}

// IsViewable also needs every ancestor to be mapped. The predicate runs only for viewable windows,
// and not again once it has returned true.
bool ScreenInput::AnyShown(const std::function<bool(Window)>& wanted) {
  for (Window window : TopLevels(display_)) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window, &attributes) != 0 &&
        attributes.map_state == IsViewable && wanted(window)) {
      return true;
    }
  }
  return false;
}

bool ScreenInput::WindowShown(const std::string& title) {
  return AnyShown([&](Window window) {
    char* name = nullptr;
    const bool same = XFetchName(display_, window, &name) != 0 && name != nullptr && title == name;
    if (name != nullptr) XFree(name);
    return same;
  });
}

bool ScreenInput::IsPopupMenu(Display* display, Window window) {
  return HasAtom(display, window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_POPUP_MENU");
}

bool ScreenInput::PopupMenuShown() {
  return AnyShown([&](Window window) { return IsPopupMenu(display_, window); });
}

std::optional<XRectangle> ScreenInput::PopupMenuPlace() {
  std::optional<XRectangle> place;
  AnyShown([&](Window window) {
    if (!IsPopupMenu(display_, window)) return false;
    XWindowAttributes attributes{};
    Window child = 0;
    int x = 0;
    int y = 0;
    // The attributes give a position relative to the parent, so the window's own corner 0,0 is
    // translated to root coordinates instead. If either call fails, returning false lets the walk
    // go on to the next window.
    if (XGetWindowAttributes(display_, window, &attributes) == 0 ||
        !XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y,
                               &child)) {
      return false;
    }
    place = XRectangle{static_cast<short>(x), static_cast<short>(y),
                       static_cast<unsigned short>(attributes.width),
                       static_cast<unsigned short>(attributes.height)};
    return true;
  });
  return place;
}

std::optional<std::string> ScreenInput::ClipboardText() {
  const Atom property = XInternAtom(clipboard_, "LIRA_CLIPBOARD", False);
  const Atom utf8 = XInternAtom(clipboard_, "UTF8_STRING", False);
  XConvertSelection(clipboard_, XInternAtom(clipboard_, "CLIPBOARD", False), utf8, property,
                    requestor_, CurrentTime);
  XFlush(clipboard_);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  XEvent event{};
  // The check never blocks, so poll does the sleeping. Its 50 ms limit brings the loop back to the
  // deadline even when nothing arrives.
  while (!XCheckTypedWindowEvent(clipboard_, requestor_, SelectionNotify, &event)) {
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    pollfd waiting{ConnectionNumber(clipboard_), POLLIN, 0};
    poll(&waiting, 1, 50);
  }
  // The answer names no property when there is no owner or the owner cannot supply UTF8_STRING.
  if (event.xselection.property == 0) return std::nullopt;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::optional<std::string> text;
  // The length counts 4-byte units, so up to 4 MiB is read. Reading to the end also deletes the
  // property, which leaves nothing behind for the next request.
  if (XGetWindowProperty(clipboard_, requestor_, property, 0, 1 << 20, True, AnyPropertyType, &type,
                         &format, &count, &after, &data) == Success &&
      format == 8) {
    text.emplace(reinterpret_cast<const char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  return text;
}

}  // namespace lira::test
