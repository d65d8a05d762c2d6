#include "parentlink/watch_thread.h"

#include <unistd.h>

#include "parentlink/ipc_message.h"
#include "platform/send_message.h"
#include "platform/window_calls.h"

namespace lira {

WatchThread::WatchThread(WindowHandle window, std::int32_t maxMisses,
                         std::chrono::milliseconds cycle, Check check)
    : window_(window), maxMisses_(maxMisses), cycle_(cycle), check_(std::move(check)) {
  thread_ = std::thread([this] { Execute(); });
}

WatchThread::~WatchThread() { TerminateAndWait(); }

void WatchThread::TerminateAndWait() {
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
  }
  stopChanged_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void WatchThread::TerminateOwnProcess() {
  IpcMessageSender::RemoveNamesBeforeAbruptExit();
  _exit(0);
}

bool WatchThread::PauseUnlessStopped() {
  std::unique_lock lock(mutex_);
  return !stopChanged_.wait_for(lock, cycle_, [this] { return stopRequested_; });
}

void WatchThread::Execute() {
  std::int32_t misses = 0;
  while (PauseUnlessStopped()) {
    misses = check_(Window()) ? 0 : misses + 1;
    if (misses > maxMisses_) TerminateOwnProcess();
    ++checksSurvived_;
  }
}

AnswerWatch::AnswerWatch(WindowHandle window, std::uint32_t probeMessage,
                         std::uint32_t expectedAnswer, std::int32_t maxMisses, WatchTimings timings)
    : WatchThread(window, maxMisses, timings.cycle,
                  [probeMessage, expectedAnswer, timings](WindowHandle target) {
                    const auto answer =
                        SendMessageTimeout(target, probeMessage, 0, 0, timings.probeTimeout);
                    return answer && *answer == expectedAnswer;
                  }),
      ProbeMessage(probeMessage),
      ExpectedAnswer(expectedAnswer) {}

WindowExistsWatch::WindowExistsWatch(WindowHandle window, std::int32_t maxMisses,
                                     WatchTimings timings)
    : WatchThread(window, maxMisses, timings.cycle,
                  [](WindowHandle target) { return IsWindow(target); }) {}

}  // namespace lira
