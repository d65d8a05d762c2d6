// A web server on 127.0.0.1 that answers every GET, after a delay like a distant host's, with a
// one-pixel GIF: of colour RRGGBB for a path ending in "/RRGGBB.gif", grey otherwise. Serves
// from threads of its own until destroyed.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lira::bench {

class SlowImageServer {
 public:
  explicit SlowImageServer(std::chrono::milliseconds delay);
  ~SlowImageServer();
  SlowImageServer(const SlowImageServer&) = delete;
  SlowImageServer& operator=(const SlowImageServer&) = delete;

  // "http://127.0.0.1:<port>"; empty when no port could be opened.
  std::string Origin() const;

 private:
  void Accept();
  void Answer(int client) const;

  std::chrono::milliseconds delay_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::vector<std::thread> clients_;
  std::thread acceptor_;
};

}  // namespace lira::bench
