/*
 * Serves one-pixel GIFs over a loopback socket, with one accepting thread and one more thread per
 * connection. The constructor opens the listener and starts Accept, which hands each accepted
 * socket to a thread running Answer. Answer reads up to the end of the request header, sleeps for
 * the delay and replies with a pixel whose colour comes from the path. The destructor raises
 * stopping_ and then joins the threads.
 */
#include "slow_image_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "support/loopback_listener.h"

namespace lira::bench {
namespace {

// A 1x1 GIF whose only pixel has the colour `rgb`.
std::string OnePixelGif(unsigned long rgb) {
  // The explicit length keeps the zero bytes; from the bare literal the string would end at the
  // first one.
  std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
  gif += static_cast<char>(rgb >> 16 & 0xFF);
  gif += static_cast<char>(rgb >> 8 & 0xFF);
  gif += static_cast<char>(rgb & 0xFF);
  gif += std::string("\x00\x00\x00\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B",
                     19);
  return gif;
}

// The colour a path names ("/any/RRGGBB.gif"), else grey.
unsigned long ColourOf(const std::string& path) {
  const std::size_t end = path.rfind(".gif");
  // Six characters must precede the extension, or end - 6 would wrap around. In "/FF8000.gif" end
  // is 7, so characters 1 to 6 give 0xFF8000.
  if (end == std::string::npos || end < 6) return 0x808080;
  return std::strtoul(path.substr(end - 6, 6).c_str(), nullptr, 16);
}

}  // namespace

SlowImageServer::SlowImageServer(std::chrono::milliseconds delay) : delay_(delay) {
  listener_ = test::ListenOnLoopback(port_);
  if (listener_ < 0) return;
  acceptor_ = std::thread([this] { Accept(); });
}

SlowImageServer::~SlowImageServer() {
  stopping_ = true;
  // The acceptor is joined first: once it has ended nothing adds to clients_, so the loop below
  // needs no lock.
  if (acceptor_.joinable()) acceptor_.join();
  for (std::thread& client : clients_) client.join();
  if (listener_ >= 0) close(listener_);
}

std::string SlowImageServer::Origin() const {
  return port_ == 0 ? std::string() : "http://127.0.0.1:" + std::to_string(port_);
}

void SlowImageServer::Accept() {
  while (!stopping_) {
    pollfd ready{listener_, POLLIN, 0};
    // Waiting at most 100 ms lets the loop see stopping_ even when nobody connects.
    if (poll(&ready, 1, 100) <= 0) continue;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::lock_guard lock(mutex_);
    clients_.emplace_back([this, client] { Answer(client); });
  }
}

void SlowImageServer::Answer(int client) const {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos) {
    const ssize_t got = read(client, buffer, sizeof buffer);
    if (got <= 0) break;
    request.append(buffer, static_cast<std::size_t>(got));
  }
  // In "GET /FF8000.gif HTTP/1.1" the spaces are at 3 and 15, so the path is the 11 characters
  // from 4. With no space at all, npos + 1 wraps to 0 and the whole text counts as the path.
  const std::size_t pathStart = request.find(' ') + 1;
  const std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
  std::this_thread::sleep_for(delay_);
  const std::string body = OnePixelGif(ColourOf(path));
  const std::string response =
      "HTTP/1.1 200 OK\r\nContent-Type: image/gif\r\nCache-Control: no-store\r\n"
      "Connection: close\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body;
  [[maybe_unused]] const ssize_t sent = write(client, response.data(), response.size());
  close(client);
}

}  // namespace lira::bench
