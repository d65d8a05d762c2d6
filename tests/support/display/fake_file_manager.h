// A stand-in org.freedesktop.FileManager1 on the session bus, served from its own thread with
// its own bus connection, that records the URIs of every ShowItems call.
#pragma once

#include <glib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lira::test {

class FakeFileManager {
 public:
  FakeFileManager();  // returns once the bus name is owned (or could not be)
  ~FakeFileManager();
  FakeFileManager(const FakeFileManager&) = delete;
  FakeFileManager& operator=(const FakeFileManager&) = delete;

  bool Ready() const { return ready_; }
  std::vector<std::string> ShownUris() const;

  // For the bus callbacks.
  void RecordShown(std::vector<std::string> uris);
  void SetOwned(bool owned);

 private:
  void Serve();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool settled_ = false;
  bool ready_ = false;
  std::vector<std::string> shown_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::thread thread_;
};

}  // namespace lira::test
