/*
 * Repeats a supplied check on its own thread, pausing one cycle before each, and ends the process
 * when consecutive failures exceed the limit. Stopping joins the thread, so no check runs once
 * TerminateAndWait has returned.
 */
#include "parentlink/watch_thread.h"

#include <unistd.h>

#include "parentlink/ipc_message.h"
#include "platform/window_calls.h"

namespace lira {

WatchThread::WatchThread(std::int32_t maxMisses, std::chrono::milliseconds cycle, Check check)
    : maxMisses_(maxMisses), cycle_(cycle), check_(std::move(check)) {
  thread_ = std::thread([this] { Execute(); });
}

WatchThread::~WatchThread() { TerminateAndWait(); }

void WatchThread::TerminateAndWait() {
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
  }
  stopChanged_.notify_all();
  // After an explicit stop the destructor comes here again and finds the thread no longer
  // joinable.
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
    misses = check_() ? 0 : misses + 1;
    // A limit of 0 ends the process on the first failed check.
    if (misses > maxMisses_) TerminateOwnProcess();
    ++checksSurvived_;
  }
}

WindowExistsWatch::WindowExistsWatch(WindowHandle window, std::int32_t maxMisses,
                                     std::chrono::milliseconds cycle)
    : window_(window), thread_(maxMisses, cycle, [this] {
        return IsWindow(window_.load(std::memory_order_relaxed));
      }) {}

}  // namespace lira
