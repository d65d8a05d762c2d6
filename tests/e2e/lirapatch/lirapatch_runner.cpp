/*
 * The runner starts the program with its stderr on a pipe; a reader thread collects the tagged
 * status lines into lines_ under mutex_, and the test's thread waits on changed_ for the one it
 * wants. The window is found through a separate X connection by its process id, and size, title,
 * close and ping all start from that lookup. Exit is polled and the result kept, because a child
 * can be reaped only once. ChildProcess keeps its status the same way for helpers without a pipe.
 */
#include "lirapatch_runner.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

extern char** environ;

namespace lira::test {
namespace {

// The pointers lead into `strings`, which must stay alive and unchanged until the spawn; the null
// ends the list as exec requires.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// The condition is tested before the clock, so even a timeout of 0 makes one check.
template <typename Done>
bool PollUntil(std::chrono::milliseconds timeout, Done done) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// A WM_PROTOCOLS message to the window, as a window manager sends it.
void SendProtocol(Display* d, Window w, const char* protocol, long time) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = w;
  event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, protocol, False));
  event.xclient.data.l[1] = time;
  event.xclient.data.l[2] = static_cast<long>(w);
  XSendEvent(d, w, False, NoEventMask, &event);
  XFlush(d);
}

// Gives 0 when the property is absent or of another type, which matches no started process.
unsigned long CardinalProperty(Display* d, Window w, const char* name) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  unsigned long value = 0;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1, False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) == Success &&
      data && count == 1) {
    // Xlib hands out 32-bit properties as an array of longs, whatever the size of long.
    value = *reinterpret_cast<unsigned long*>(data);
  }
  if (data) XFree(data);
  return value;
}

}  // namespace

LirapatchRunner::LirapatchRunner(const std::vector<std::string>& args,
                                 const std::vector<std::string>& env) {
  std::vector<std::string> argv = {LIRAPATCH_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  // Ours first: the first of two equal names wins.
  std::vector<std::string> envp = {"LIRAPATCH_STATUS=1"};
  envp.insert(envp.end(), env.begin(), env.end());
  for (char** e = environ; *e; ++e) {
    // Whom a run as root acts for is the test's to say, not that of whoever ran the tests.
    const std::string_view entry = *e;
    if (!entry.starts_with("SUDO_UID=") && !entry.starts_with("PKEXEC_UID=")) {
      envp.emplace_back(entry);
    }
  }
  int pipeFds[2];
  // Close-on-exec drops both pipe ends in the child; the copy made on descriptor 2 does not
  // inherit the flag and stays open.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  auto cargv = CStrings(argv);
  auto cenv = CStrings(envp);
  posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, cargv.data(), cenv.data());
  posix_spawn_file_actions_destroy(&actions);
  // While this end stayed open here, the reader would never see end of file and the join in the
  // destructor would hang.
  close(pipeFds[1]);
  reader_ = std::thread([this, fd = pipeFds[0]] { ReadLines(fd); });
  display_ = XOpenDisplay(nullptr);
}

LirapatchRunner::~LirapatchRunner() {
  if (!WaitExit(0ms)) {
    kill(pid_, SIGKILL);
    WaitExit(5s);
  }
  // The reader returns only at end of file, so the process is ended before the join.
  if (reader_.joinable()) reader_.join();
  if (display_) XCloseDisplay(display_);
}

// A read may stop inside a line, so the rest waits in `pending`: "lirapatch: ti" and then "ck 2\n"
// become the single line "tick 2". Lines without the tag are dropped, as is a last piece without a
// newline.
void LirapatchRunner::ReadLines(int fd) {
  std::string pending;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) {
    pending.append(buf, static_cast<std::size_t>(n));
    std::size_t eol;
    while ((eol = pending.find('\n')) != std::string::npos) {
      const std::string line = pending.substr(0, eol);
      pending.erase(0, eol + 1);
      const std::string tag = "lirapatch: ";
      if (line.compare(0, tag.size(), tag) != 0) continue;
      std::lock_guard lock(mutex_);
      lines_.push_back(line.substr(tag.size()));
      changed_.notify_all();
    }
  }
  close(fd);
}

// Searches from the first line, so one that arrived before the call counts too, and the earliest
// match is returned. It is a plain prefix: "tick 2" also matches "tick 20".
std::optional<std::string> LirapatchRunner::WaitForLine(const std::string& prefix,
                                                        std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  std::optional<std::string> found;
  changed_.wait_for(lock, timeout, [&] {
    for (const auto& line : lines_) {
      if (line.compare(0, prefix.size(), prefix) == 0) {
        found = line;
        return true;
      }
    }
    return false;
  });
  return found;
}

bool LirapatchRunner::HasLine(const std::string& prefix) {
  // With no time to wait, the condition is still tested once on the lines read so far.
  return WaitForLine(prefix, 0ms).has_value();
}

int LirapatchRunner::CountLines(const std::string& prefix) {
  std::lock_guard lock(mutex_);
  int count = 0;
  for (const auto& line : lines_) count += line.compare(0, prefix.size(), prefix) == 0;
  return count;
}

// Empty while the process still runs; once it has ended, later calls return the stored code.
std::optional<int> LirapatchRunner::WaitExit(std::chrono::milliseconds timeout) {
  if (exitCode_ || pid_ <= 0) return exitCode_;
  PollUntil(timeout, [&] {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    // A death by signal is told apart as shells do it: SIGKILL (9) gives 137.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
  });
  return exitCode_;
}

// Looks only at direct children of the root, so the window must not sit inside a window manager's
// frame. An unmapped window keeps the poll going; 0 means none appeared in time.
Window LirapatchRunner::FindWindow(std::chrono::milliseconds timeout) {
  Window found = 0;
  if (!display_) return 0;
  PollUntil(timeout, [&] {
    Window root, parent;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count && !found; ++i) {
      XWindowAttributes attrs;
      if (CardinalProperty(display_, children[i], "_NET_WM_PID") ==
              static_cast<unsigned long>(pid_) &&
          XGetWindowAttributes(display_, children[i], &attrs) && attrs.map_state == IsViewable) {
        found = children[i];
      }
    }
    if (children) XFree(children);
    return found != 0;
  });
  return found;
}

// The window is looked up once, before the polling. On a timeout the last size seen is returned,
// so a failed expectation can show it; without a window it is 0 by 0.
std::pair<int, int> LirapatchRunner::WindowSize(int wantedHeight,
                                                std::chrono::milliseconds timeout) {
  const Window w = FindWindow();
  std::pair<int, int> size{0, 0};
  PollUntil(timeout, [&] {
    XWindowAttributes attrs;
    if (w && XGetWindowAttributes(display_, w, &attrs)) size = {attrs.width, attrs.height};
    return size.second == wantedHeight;
  });
  return size;
}

std::string LirapatchRunner::WindowTitle() {
  const Window w = FindWindow();
  if (!w) return {};
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  // The length counts 32-bit units, so up to 4096 bytes of title are read.
  if (XGetWindowProperty(display_, w, XInternAtom(display_, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(display_, "UTF8_STRING", False), &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
  }
  if (data) XFree(data);
  return title;
}

void LirapatchRunner::RequestClose() {
  const Window w = FindWindow();
  if (w) SendProtocol(display_, w, "WM_DELETE_WINDOW", CurrentTime);
}

bool LirapatchRunner::Ping(std::chrono::milliseconds timeout) {
  const Window w = FindWindow();
  if (!w) return false;
  // The answer goes to the root window, to whoever listens there.
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  const Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display_, "_NET_WM_PING", False);
  // A new stamp for each call keeps a late answer to an earlier ping from passing for this one.
  const long stamp = ++pings_;
  SendProtocol(display_, w, "_NET_WM_PING", stamp);
  return PollUntil(timeout, [&] {
    while (XPending(display_)) {
      XEvent answer;
      XNextEvent(display_, &answer);
      // A client answers by sending the same message to the root, so protocol, stamp and window
      // must all come back unchanged.
      if (answer.type == ClientMessage && answer.xclient.message_type == protocols &&
          answer.xclient.data.l[0] == static_cast<long>(ping) &&
          answer.xclient.data.l[1] == stamp && answer.xclient.data.l[2] == static_cast<long>(w)) {
        return true;
      }
    }
    return false;
  });
}

ChildProcess::ChildProcess(const std::string& path, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {path};
  argv.insert(argv.end(), args.begin(), args.end());
  auto cargv = CStrings(argv);
  posix_spawn(&pid_, path.c_str(), nullptr, nullptr, cargv.data(), environ);
}

ChildProcess::~ChildProcess() {
  if (Running()) kill(pid_, SIGKILL);
  // Collects the killed child so that no zombie stays; skipped if Running has already reaped it.
  if (!status_ && pid_ > 0) waitpid(pid_, nullptr, 0);
}

// Also reaps: the call that first finds the child ended stores its status, as a second waitpid
// could not get it. False for a child that never started.
bool ChildProcess::Running() {
  if (status_ || pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  status_ = status;
  return false;
}

bool ChildProcess::EndedWithin(std::chrono::milliseconds timeout) {
  return PollUntil(timeout, [&] { return !Running(); });
}

bool ChildProcess::KilledWithin(std::chrono::milliseconds timeout) {
  // The result is not needed: after a timeout status_ is still empty, which gives false below. A
  // normal exit or another signal gives false too.
  EndedWithin(timeout);
  return status_ && WIFSIGNALED(*status_) && WTERMSIG(*status_) == SIGKILL;
}

}  // namespace lira::test
