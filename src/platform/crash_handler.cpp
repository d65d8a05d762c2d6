#include "platform/crash_handler.h"

#include <X11/Xlib.h>
#include <execinfo.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

#include "platform/tick_clock.h"

namespace lira {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kMaxFrames = 64;
constexpr int kRoundTripTimeoutMs = 1000;

int g_logFd = -1;
std::atomic<std::uint32_t> g_noticeWindow{0};
std::atomic<std::uint32_t> g_lastNotice{0};
std::atomic<bool> g_inHandler{false};
int g_xFd = -1;
std::uint32_t g_messageAtom = 0;

// Formats an unsigned number without the C library (printf is not async-signal-safe).
std::size_t FormatNumber(char* out, std::uint64_t value, unsigned base) {
  char digits[24];
  std::size_t n = 0;
  do {
    digits[n++] = "0123456789abcdef"[value % base];
    value /= base;
  } while (value != 0);
  for (std::size_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  return n;
}

void WriteText(int fd, const char* text) {
  if (write(fd, text, std::strlen(text)) < 0) return;
}

void WriteNumber(int fd, std::uint64_t value, unsigned base) {
  char buffer[24];
  const std::size_t n = FormatNumber(buffer, value, base);
  if (write(fd, buffer, n) < 0) return;
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGABRT:
      return "SIGABRT";
    default:
      return "signal";
  }
}

void WriteCrashLog(int sig, const siginfo_t* info) {
  const int fd = g_logFd;
  if (fd < 0) return;
  WriteText(fd, "Crash: ");
  WriteText(fd, SignalName(sig));
  WriteText(fd, " (");
  WriteNumber(fd, static_cast<std::uint64_t>(sig), 10);
  WriteText(fd, ") at address 0x");
  WriteNumber(fd, reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr), 16);
  WriteText(fd, ", process ");
  WriteNumber(fd, static_cast<std::uint64_t>(getpid()), 10);
  WriteText(fd, ", tick ");
  WriteNumber(fd, MillisecondClock(), 10);
  WriteText(fd, "\nBack-trace:\n");
  void* frames[kMaxFrames];
  const int count = backtrace(frames, static_cast<int>(kMaxFrames));
  backtrace_symbols_fd(frames, count, fd);
  WriteText(fd, "\n");
}

void PutCard32(unsigned char* at, std::uint32_t value) { std::memcpy(at, &value, 4); }

// A core-protocol SendEvent request (opcode 25, 11 words) carrying our client message, in the
// connection's byte order, which Xlib set up as the machine's own.
void PostCrashNotice(std::uint32_t window) {
  unsigned char request[44] = {};
  request[0] = 25;
  const std::uint16_t words = 11;
  std::memcpy(request + 2, &words, 2);
  PutCard32(request + 4, window);
  PutCard32(request + 8, 0);  // event mask 0: the window's owner gets it
  unsigned char* event = request + 12;
  event[0] = ClientMessage;
  event[1] = 32;
  PutCard32(event + 4, window);
  PutCard32(event + 8, g_messageAtom);
  PutCard32(event + 12, CM_CRASH_NOTICE);
  PutCard32(event + 16, 1);
  PutCard32(event + 20, 1);
  if (write(g_xFd, request, sizeof request) < 0) return;
  // A round trip (GetInputFocus) so that the server has taken the event before we die.
  const unsigned char roundTrip[4] = {43, 0, 1, 0};
  if (write(g_xFd, roundTrip, sizeof roundTrip) < 0) return;
  unsigned char reply[32];
  std::size_t got = 0;
  pollfd wait{g_xFd, POLLIN, 0};
  while (got < sizeof reply && poll(&wait, 1, kRoundTripTimeoutMs) > 0) {
    const ssize_t n = read(g_xFd, reply + got, sizeof reply - got);
    if (n <= 0) return;
    got += static_cast<std::size_t>(n);
  }
}

void NotifyClient() {
  const std::uint32_t window = g_noticeWindow.load();
  if (window == 0 || g_xFd < 0) return;
  const std::uint32_t now = MillisecondClock();
  if (!CrashNoticeDue(g_lastNotice.load(), now)) return;
  g_lastNotice.store(now);
  PostCrashNotice(window);
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
  if (!g_inHandler.exchange(true)) {
    WriteCrashLog(sig, info);
    NotifyClient();
  }
  // Die of the same signal, as the system would have without us: it is blocked while its
  // handler runs, so unblock it before raising it again.
  signal(sig, SIG_DFL);
  sigset_t only{};
  sigemptyset(&only);
  sigaddset(&only, sig);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
  _exit(128 + sig);
}

void OpenNoticeConnection() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  g_messageAtom = static_cast<std::uint32_t>(XInternAtom(display, "_LIRA_WINDOW_MESSAGE", False));
  XSync(display, False);  // nothing of Xlib's may stay buffered on this connection
  g_xFd = ConnectionNumber(display);
  // The connection stays open for the process's life; only the handler writes to it.
}

}  // namespace

bool CrashNoticeDue(std::uint32_t lastNotice, std::uint32_t now) {
  return TicksSince(lastNotice, now) > kCrashNoticeInterval;
}

void InstallCrashHandler(int logFd) {
  g_logFd = logFd;
  OpenNoticeConnection();
  // backtrace() loads its unwinder on first use, which is not safe inside a handler.
  void* warmUp[1];
  backtrace(warmUp, 1);
  // A stack overflow must still find a stack to run the handler on.
  static std::array<char, 64 * 1024> altStack;
  stack_t stack{};
  stack.ss_sp = altStack.data();
  stack.ss_size = altStack.size();
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = &OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int sig : kFatalSignals) sigaction(sig, &action, nullptr);
}

void SetCrashNoticeWindow(std::uint32_t window) { g_noticeWindow.store(window); }

}  // namespace lira
