// A web server on 127.0.0.1 for the page's image: every GET of a path under /img/ answers the
// image; a path under /once/ answers it the first time and 404 after that. Serves from a thread
// of its own until destroyed.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lira::test {

class ImageServer {
 public:
  explicit ImageServer(std::string image);
  ~ImageServer();
  ImageServer(const ImageServer&) = delete;
  ImageServer& operator=(const ImageServer&) = delete;

  // How many requests for `path` have been answered.
  int Answered(const std::string& path);
  // "http://127.0.0.1:<port>"
  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  void Serve();
  void Answer(int client);
  std::string ResponseFor(const std::string& path);

  std::string image_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<std::string, int> answered_;
  std::vector<std::thread> clients_;  // the accepting thread's only
  std::thread thread_;
};

}  // namespace lira::test
