/*
 * Answers HTTP requests on loopback with a fixed image or a 404 and counts the answers by path.
 * The constructor opens the listener and starts Serve on a thread, which gives each accepted
 * connection a thread running Answer; that reads the header, sends what ResponseFor builds and
 * adds to the count. Tests read the counts from their own thread, so a mutex guards the map. Waits
 * for input last at most 100 ms, so the threads notice the stop flag.
 */
#include "image_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "support/loopback_listener.h"

namespace lira::test {

ImageServer::ImageServer(std::string image) : image_(std::move(image)) {
  listener_ = ListenOnLoopback(port_);
  // Thrown before the thread starts: a running std::thread destroyed without a join would end the
  // program.
  if (listener_ < 0) throw std::runtime_error("no test server");
  thread_ = std::thread([this] { Serve(); });
}

ImageServer::~ImageServer() {
  stopping_ = true;
  // Serve joins the connection threads before it returns, so none is left using this object. The
  // listener is closed only afterwards, while nothing polls it.
  thread_.join();
  close(listener_);
}

void ImageServer::Serve() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    if (poll(&waiting, 1, 100) <= 0) continue;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // One thread a connection: the engine may open a connection it sends nothing on.
    clients_.emplace_back([this, client] {
      // Answer returns from several places; closing here covers them all.
      Answer(client);
      close(client);
    });
  }
  for (std::thread& thread : clients_) thread.join();
}

void ImageServer::Answer(int client) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos) {
    pollfd waiting{client, POLLIN, 0};
    if (stopping_ || poll(&waiting, 1, 100) < 0) return;
    if ((waiting.revents & POLLIN) == 0) continue;
    const ssize_t got = read(client, buffer, sizeof buffer);
    if (got <= 0) return;
    request.append(buffer, static_cast<std::size_t>(got));
  }
  // For "GET /img/a.png HTTP/1.1" start is 4, and the path runs up to the second space.
  const std::size_t start = request.find(' ') + 1;
  const std::string path = request.substr(start, request.find(' ', start) - start);
  const std::string response = ResponseFor(path);
  std::size_t sent = 0;
  while (sent < response.size()) {
    // Without MSG_NOSIGNAL, a client that has hung up would raise SIGPIPE and end the whole test
    // program.
    const ssize_t wrote =
        send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
    if (wrote <= 0) break;
    sent += static_cast<std::size_t>(wrote);
  }
  const std::lock_guard lock(mutex_);
  ++answered_[path];
}

int ImageServer::Answered(const std::string& path) {
  const std::lock_guard lock(mutex_);
  return answered_[path];
}

std::string ImageServer::ResponseFor(const std::string& path) {
  bool found = path.rfind("/img/", 0) == 0;
  // Answered locks mutex_, which is not recursive, so the caller must not hold it. Answer adds to
  // the count only after sending, so the first request still sees 0.
  if (path.rfind("/once/", 0) == 0) found = Answered(path) == 0;
  const std::string body = found ? image_ : "gone";
  return std::string(found ? "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n"
                           : "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\n") +
         "Cache-Control: no-store\r\nConnection: close\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace lira::test
