// The window-message vocabulary shared by senders and receivers: 32-bit handles and parameters,
// as on the wire between the client and us.
#pragma once

#include <cstdint>
#include <functional>

namespace lira {

// An X11 window id; 0 means none.
using WindowHandle = std::uint32_t;

inline constexpr std::uint32_t WM_CLOSE = 0x0010;

struct TMessage {
  std::uint32_t Msg = 0;
  std::uint32_t WParam = 0;
  std::uint32_t LParam = 0;
  std::uint32_t Result = 0;  // what a sent message answers; ignored for posted ones
};

using MessageHandler = std::function<void(TMessage&)>;

}  // namespace lira
