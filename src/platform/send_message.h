// Sending a message and waiting for its result, for the alive probe that a watch thread sends to a
// window of its own process. The probe travels to the window's loop as a client message; the loop
// answers through the process-wide table of waiting sends (see MessageDispatcher).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/window_message.h"

namespace lira {

// A loop that left a message of ours waiting this long counts as hung.
inline constexpr std::uint32_t kHungAfterMs = 5000;

// The handler's result, or nothing when the window is gone, `timeout` passes first, or the
// window's loop counts as hung (then at once, without sending). The window must belong to this
// process and be served by another thread than the caller's. Ages are measured with GetTickCount.
std::optional<std::uint32_t> SendMessageTimeout(WindowHandle window, std::uint32_t msg,
                                                std::uint32_t wParam, std::uint32_t lParam,
                                                std::chrono::milliseconds timeout,
                                                std::uint32_t hungAfterMs = kHungAfterMs);

// Called by the receiving loop when it has run the handler of send `id`.
void CompleteSend(std::uint32_t id, std::uint32_t result);

}  // namespace lira
