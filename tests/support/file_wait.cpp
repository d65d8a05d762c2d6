/*
 * Sleeps on a folder's inotify descriptor and asks the caller's predicate after each wake-up. The
 * events only wake the loop; the predicate alone decides the result.
 */
#include "support/file_wait.h"

#include <limits.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>

namespace lira::test {

bool WaitInFolder(const std::filesystem::path& folder, const std::function<bool()>& done,
                  std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const int events = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // Without inotify the answer is a single look, with no waiting.
  if (events < 0) return done();
  // Watched before the first look, so a file made in between is not missed.
  inotify_add_watch(events, folder.c_str(), IN_CREATE | IN_MOVED_TO);
  const auto deadline = Clock::now() + timeout;
  bool found = done();
  while (!found) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd ready{events, POLLIN, 0};
    poll(&ready, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
    alignas(inotify_event) char drained[4096];
    // Unread events would make the next poll return at once. The descriptor is non-blocking, so
    // read fails and ends this loop when the queue is empty.
    while (read(events, drained, sizeof drained) > 0) {
    }
    found = done();
  }
  close(events);
  return found;
}

// True means the name exists; its writer may not have finished the content.
bool WaitForFile(const std::filesystem::path& path, std::chrono::milliseconds timeout) {
  return WaitInFolder(
      path.parent_path(), [&] { return std::filesystem::exists(path); }, timeout);
}

}  // namespace lira::test
