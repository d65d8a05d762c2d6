#include "platform/send_message.h"

#include <condition_variable>
#include <map>
#include <mutex>

#include "platform/tick_clock.h"
#include "platform/x_connection.h"

namespace lira {
namespace {

struct PendingSend {
  WindowHandle window;
  std::uint32_t sentAt;
  std::optional<std::uint32_t> result;
};

// Sends whose result has not been collected. A timed-out send stays until its loop takes it,
// which is how a loop that stopped taking messages is recognised as hung.
class PendingSends {
 public:
  // 0 when the window's loop is hung.
  std::uint32_t Begin(WindowHandle window, std::uint32_t hungAfterMs) {
    std::lock_guard lock(mutex_);
    const std::uint32_t now = GetTickCount();
    DropForgotten(now, hungAfterMs);
    for (const auto& [id, send] : sends_) {
      if (send.window == window && !send.result && TicksSince(send.sentAt, now) >= hungAfterMs) {
        return 0;
      }
    }
    if (++nextId_ == 0) ++nextId_;
    sends_[nextId_] = PendingSend{window, now, std::nullopt};
    return nextId_;
  }

  void Complete(std::uint32_t id, std::uint32_t result) {
    std::lock_guard lock(mutex_);
    auto found = sends_.find(id);
    if (found == sends_.end()) return;
    // The loop handles its messages in order: older sends to the same window were taken too,
    // after their senders had stopped waiting.
    for (auto it = sends_.begin(); it != found;) {
      it = it->second.window == found->second.window ? sends_.erase(it) : std::next(it);
    }
    found->second.result = result;
    answered_.notify_all();
  }

  std::optional<std::uint32_t> Wait(std::uint32_t id, std::chrono::milliseconds timeout,
                                    std::uint32_t hungAfterMs) {
    std::unique_lock lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::min(timeout, std::chrono::milliseconds(hungAfterMs));
    answered_.wait_until(lock, deadline, [&] {
      auto it = sends_.find(id);
      return it == sends_.end() || it->second.result.has_value();
    });
    auto it = sends_.find(id);
    if (it == sends_.end() || !it->second.result) return std::nullopt;
    const std::uint32_t result = *it->second.result;
    sends_.erase(it);
    return result;
  }

  void Forget(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    sends_.erase(id);
  }

 private:
  // Sends to windows that vanished are never taken; keep the table small.
  void DropForgotten(std::uint32_t now, std::uint32_t hungAfterMs) {
    const std::uint64_t limit = 10ull * hungAfterMs;
    for (auto it = sends_.begin(); it != sends_.end();) {
      it = TicksSince(it->second.sentAt, now) > limit ? sends_.erase(it) : std::next(it);
    }
  }

  std::mutex mutex_;
  std::condition_variable answered_;
  std::map<std::uint32_t, PendingSend> sends_;
  std::uint32_t nextId_ = 0;
};

PendingSends& Pending() {
  static PendingSends pending;
  return pending;
}

}  // namespace

std::optional<std::uint32_t> SendMessageTimeout(WindowHandle window, std::uint32_t msg,
                                                std::uint32_t wParam, std::uint32_t lParam,
                                                std::chrono::milliseconds timeout,
                                                std::uint32_t hungAfterMs) {
  const std::uint32_t id = Pending().Begin(window, hungAfterMs);
  if (id == 0) return std::nullopt;
  if (!SendClientMessage(window, &SentMessageAtom, {msg, wParam, lParam, id})) {
    Pending().Forget(id);
    return std::nullopt;
  }
  return Pending().Wait(id, timeout, hungAfterMs);
}

void CompleteSend(std::uint32_t id, std::uint32_t result) { Pending().Complete(id, result); }

}  // namespace lira
