/*
 * Posts to windows and queries them by id on the calling thread's connection. The queries first
 * rule out a missing display and id 0, then rely on a request that waits for the server's reply;
 * PostMessage leaves those checks to SendClientMessage.
 */
#include "platform/window_calls.h"

#include <X11/Xutil.h>

#include "platform/x_connection.h"

namespace lira {
namespace {

constexpr std::size_t kMaxClassNameLength = 255;

// WM_CLASS is Latin-1 text.
std::u16string FromLatin1(const char* text) {
  std::u16string result;
  for (const char* p = text; *p && result.size() < kMaxClassNameLength; ++p) {
    // Latin-1 codes equal the first 256 Unicode ones. Without the cast a signed char 0xE9 would
    // become 0xFFE9.
    result.push_back(static_cast<unsigned char>(*p));
  }
  return result;
}

}  // namespace

bool PostMessage(WindowHandle window, std::uint32_t msg, std::uint32_t wParam,
                 std::uint32_t lParam) {
  return SendClientMessage(window, {msg, wParam, lParam});
}

bool IsWindow(WindowHandle window) {
  Display* display = ThreadDisplay();
  if (!display || window == 0) return false;
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) != 0;
}

std::u16string GetWindowClassName(WindowHandle window) {
  Display* display = ThreadDisplay();
  if (!display || window == 0) return {};
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint) == 0) return {};
  std::u16string name = hint.res_class ? FromLatin1(hint.res_class) : std::u16string();
  // Xlib allocated both strings, so they are freed only after the class has been copied.
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return name;
}

}  // namespace lira
