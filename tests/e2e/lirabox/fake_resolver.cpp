// Preloaded into lirabox and the engine's processes: every look-up of a name under
// ".lira-test" is written to the file that LIRA_FAKE_RESOLVER_LOG names and answered with
// 127.0.0.1, so a test sees each look-up a mail causes and its requests reach a local server.
// Other names go to the system's resolver.
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::string_view kTestDomain = ".lira-test";

void Note(std::string_view name) {
  const char* log = std::getenv("LIRA_FAKE_RESOLVER_LOG");
  if (log == nullptr) return;
  const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // One write per line, so look-ups from several threads and processes never interleave.
  char line[256];
  const std::size_t length = std::min(name.size(), sizeof line - 1);
  name.copy(line, length);
  line[length] = '\n';
  [[maybe_unused]] const ssize_t written = write(fd, line, length + 1);
  close(fd);
}

}  // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** result) {
  using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  static const auto real = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
  const std::string_view name = node != nullptr ? node : "";
  if (name.ends_with(kTestDomain)) {
    Note(name);
    return real("127.0.0.1", service, hints, result);
  }
  return real(node, service, hints, result);
}
