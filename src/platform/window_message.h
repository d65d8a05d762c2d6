// The window-message vocabulary shared by senders and receivers: 32-bit handles and parameters,
// as on the wire between the client and us.
#pragma once

#include <cstdint>
#include <functional>

namespace lira {

// An X11 window id; 0 means none.
using WindowHandle = std::uint32_t;

inline constexpr std::uint32_t WM_CLOSE = 0x0010;

struct WindowMessage {
  std::uint32_t number = 0;
  std::uint32_t wParam = 0;
  std::uint32_t lParam = 0;
};

using MessageHandler = std::function<void(const WindowMessage&)>;

}  // namespace lira
