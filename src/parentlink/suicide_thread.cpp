/*
 * Runs a check once per cycle on a separate thread and ends the process when too many fail in a
 * row. The two derived classes differ in the check they hand to the base: one compares the answer
 * to a probe message, the other asks whether the window exists. Stopping sets a flag, wakes the
 * pause and joins the thread.
 */
#include "parentlink/suicide_thread.h"

#include <unistd.h>

#include "parentlink/ipc_message.h"
#include "platform/send_message.h"
#include "platform/window_calls.h"

namespace lira {

TSuicideAnchorThread::TSuicideAnchorThread(WindowHandle window, std::int32_t maxMisses,
                                           std::chrono::milliseconds cycle, Check check)
    : window_(window), maxMisses_(maxMisses), cycle_(cycle), check_(std::move(check)) {
  thread_ = std::thread([this] { Execute(); });
}

TSuicideAnchorThread::~TSuicideAnchorThread() { TerminateAndWait(); }

void TSuicideAnchorThread::TerminateAndWait() {
  {
    // Without the lock the flag could change between the waiter's test and its sleep, and the
    // wake-up would be lost for a whole cycle.
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
  }
  stopChanged_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void TSuicideAnchorThread::TerminateOwnProcess() {
  TIPCSendMessage::RemoveNamesBeforeAbruptExit();
  _exit(0);
}

bool TSuicideAnchorThread::PauseUnlessStopped() {
  std::unique_lock lock(mutex_);
  // The wait returns the flag's state, so a full pause gives true and a spurious wake-up does not
  // shorten it.
  return !stopChanged_.wait_for(lock, cycle_, [this] { return stopRequested_; });
}

void TSuicideAnchorThread::Execute() {
  std::int32_t misses = 0;
  while (PauseUnlessStopped()) {
    misses = check_(Window()) ? 0 : misses + 1;
    // With maxMisses_ at 2, the third failure in a row ends the process; one success restarts the
    // count at 0.
    if (misses > maxMisses_) TerminateOwnProcess();
    ++checksSurvived_;
  }
}

TSuicide_ByMsgResponse_Thread::TSuicide_ByMsgResponse_Thread(WindowHandle window,
                                                             std::uint32_t probeMessage,
                                                             std::uint32_t expectedAnswer,
                                                             std::int32_t maxMisses,
                                                             WatchTimings timings)
    : TSuicideAnchorThread(window, maxMisses, timings.cycle,
                           [probeMessage, expectedAnswer, timings](WindowHandle target) {
                             // Works on captured copies because the base constructor starts the
                             // thread before ProbeMessage and ExpectedAnswer are initialised. No
                             // answer counts as a miss, like a wrong one.
                             const auto answer = SendMessageTimeout(target, probeMessage, 0, 0,
                                                                    timings.probeTimeout);
                             return answer && *answer == expectedAnswer;
                           }),
      ProbeMessage(probeMessage),
      ExpectedAnswer(expectedAnswer) {}

TSuicide_ByWindowExists_Thread::TSuicide_ByWindowExists_Thread(WindowHandle window,
                                                               std::int32_t maxMisses,
                                                               WatchTimings timings)
    : TSuicideAnchorThread(window, maxMisses, timings.cycle,
                           [](WindowHandle target) { return IsWindow(target); }) {}

}  // namespace lira
