// The soak: one real lirabox, embedded into a window of ours, takes thousands of the client's
// messages in a row. Afterwards every block must be released, none may be left in /dev/shm and
// the preview's resident memory must not have grown.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "client/preview_client.h"
#include "platform/x_connection.h"
#include "soak/message_mix.h"
#include "soak/process_memory.h"
#include "soak/raw_blocks.h"

namespace lira {

struct SoakOptions {
  std::string lirabox;
  std::size_t messages = 10000;
  std::uint32_t seed = 1;
  std::size_t syncEvery = 50;
  std::size_t baselineAt = 1000;  // the message after which memory is first measured
  double maxGrowthPercent = 5.0;
};

struct MemorySample {
  long previewKiB = 0;
  long previewAnonKiB = 0;
  std::vector<ChildMemory> children;
  long ChildrenKiB() const;
};

class PreviewSoak {
 public:
  explicit PreviewSoak(SoakOptions options);
  ~PreviewSoak();
  PreviewSoak(const PreviewSoak&) = delete;
  PreviewSoak& operator=(const PreviewSoak&) = delete;

  // Runs the soak to its end or to its first fault; true when every check passed.
  bool Run();
  void PrintFigures(std::ostream& out) const;
  const std::vector<std::string>& Failures() const { return failures_; }

 private:
  bool StartPreview();
  bool SendAll(std::chrono::steady_clock::time_point started);
  bool OutlivesTheHangTime(std::chrono::steady_clock::time_point started);
  void CheckWhileRunning();
  bool SendStep(SoakStep step, std::size_t index);
  bool SendAction(const ActionRecord& action);
  void SendRaw(SoakStep step);
  bool WaitForReleases();
  bool RoundTrip();
  bool RequestSelection();
  void CheckSilentBlocks();
  void CheckNoBlockLeft(const char* when);
  std::vector<std::string> OurBlocks();
  void NoteWindows();
  std::optional<MemorySample> Sample();
  void PrintProgress(std::size_t messages, std::chrono::steady_clock::time_point started);
  void onRelease(std::uint32_t handle, bool wasOpen);
  void Fail(std::string what);

  SoakOptions options_;
  MessageMix mix_;
  XConnection connection_;
  Display* display_;
  MessageDispatcher dispatcher_;
  PreviewClient client_;
  RawBlocks raw_;
  std::string tempDir_;
  std::vector<std::string> localPages_;
  std::set<std::string> blocksBefore_;
  std::set<std::uint32_t> windows_;
  Window parent_ = 0;

  std::size_t messagesSent_ = 0;
  std::map<SoakStep, std::size_t> stepCounts_;
  std::size_t blocksSent_ = 0;
  std::size_t blocksReleased_ = 0;
  std::set<std::uint32_t> rawAwaited_;
  std::size_t rawSent_ = 0;
  std::size_t rawReleased_ = 0;
  std::size_t rawUnread_ = 0;
  std::size_t strayReleases_ = 0;  // notices naming no block of ours
  std::size_t reports_ = 0;
  std::size_t selectionsAsked_ = 0;
  std::size_t selectionsAnswered_ = 0;
  std::size_t roundTripRetries_ = 0;
  std::size_t bytesSent_ = 0;
  std::optional<MemorySample> baseline_;
  std::optional<MemorySample> final_;
  std::chrono::steady_clock::duration elapsed_{};
  std::vector<std::string> failures_;
};

}  // namespace lira
