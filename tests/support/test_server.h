// A local HTTP server on 127.0.0.1 for the preview to talk to, served from its own thread. It
// answers from a table of pages and records every request it sees.
#pragma once

#include <libsoup/soup.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lira::test {

struct ServedPage {
  std::string type = "text/html";
  std::string body;
  std::string attachment;  // a file name: sent as Content-Disposition: attachment
};

class TestServer {
 public:
  TestServer();  // returns once the server listens
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // "http://127.0.0.1:<port>"
  const std::string& Origin() const { return origin_; }
  void Serve(const std::string& path, ServedPage page);
  void ServeHtml(const std::string& path, std::string html) {
    Serve(path, {.type = "text/html", .body = std::move(html), .attachment = {}});
  }
  // Answers `path` with "302 Found" to `location`.
  void ServeRedirect(const std::string& path, std::string location);
  // Paths with their query ("/a?b=1") in the order requested.
  std::vector<std::string> Requests() const;
  // Whether a request whose path and query start with `prefix` arrived within the time-out.
  bool WaitForRequest(const std::string& prefix,
                      std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

  // For the server's callback.
  void Handle(SoupServerMessage* message, const char* path);

 private:
  void Run();

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::map<std::string, ServedPage> pages_;
  std::map<std::string, std::string> redirects_;
  std::vector<std::string> requests_;
  std::string origin_;
  bool started_ = false;
  GMainLoop* loop_ = nullptr;
  std::thread thread_;
};

}  // namespace lira::test
