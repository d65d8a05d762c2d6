// Records what is done to a folder and the names in it (inotify), so a test can show that
// nothing was opened, read, written or deleted there.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

namespace lira::test {

class AccessWatch {
 public:
  explicit AccessWatch(const std::string& folder)
      : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
        watch_(inotify_add_watch(fd_, folder.c_str(), IN_ALL_EVENTS | IN_EXCL_UNLINK)) {}
  AccessWatch(const AccessWatch&) = delete;
  AccessWatch& operator=(const AccessWatch&) = delete;
  ~AccessWatch() { close(fd_); }

  bool Armed() const { return watch_ >= 0; }

  // What happened so far, as "open NAME", "read NAME", ... ("." for the folder itself). The
  // kernel queues the events as the calls happen, so nothing done before this call is missed.
  std::vector<std::string> Seen() {
    std::vector<std::string> seen;
    alignas(inotify_event) char buf[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (ssize_t n; (n = read(fd_, buf, sizeof buf)) > 0;) {
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buf + at);
        const std::string name = event->len ? event->name : ".";
        for (const auto& [mask, what] : kKinds) {
          if (event->mask & mask) seen.push_back(std::string(what) + " " + name);
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return seen;
  }

 private:
  static constexpr std::pair<std::uint32_t, const char*> kKinds[] = {
      {IN_OPEN, "open"},       {IN_ACCESS, "read"},      {IN_MODIFY, "write"},
      {IN_ATTRIB, "attrib"},   {IN_CREATE, "create"},    {IN_DELETE, "delete"},
      {IN_MOVED_FROM, "move"}, {IN_MOVED_TO, "move-in"}, {IN_DELETE_SELF, "delete"},
      {IN_MOVE_SELF, "move"}};

  int fd_;
  int watch_;
};

}  // namespace lira::test
