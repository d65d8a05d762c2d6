// lirabox beside a bare WebKitGTK view (lira-bare-view), both real processes in the same run:
// cold start → mail visible, switch → next mail visible, ten mails back to back → last visible,
// and the UI process's peak memory. Apart from the bare view: a mail full of remote pictures in
// lirabox, blocked against loaded. Every figure is the median of alternated pairs (lirabox
// first in even pairs, the bare view first in odd ones), so both meet the same machine load.
//
// Both sides are timed from handing over the mail until its marker is on the screen, read from
// the root window every millisecond at the same spot of each view. lirabox gets the mail as the
// client library sends it (a message document in a shared-memory block); the bare view gets the
// same HTML as UTF-16 text in a shared-memory object and converts it once.
//
// Run: scripts/with-display.sh build/bin/preview_compare_bench [--pairs N]
//      [--only start|switch|memory|pictures] [--remote-content 0|1|2]
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "bench_mail.h"
#include "client/preview_client.h"
#include "platform/x_connection.h"
#include "slow_image_server.h"
#include "textutil/encoding.h"

extern char** environ;

namespace lira::bench {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 600;
constexpr int kHeight = 400;
constexpr int kBareX = kWidth + 20;
constexpr auto kShowTimeout = 180s;
constexpr auto kBurstTimeout = 15s;  // lirabox may keep an older mail for good
constexpr auto kExitTimeout = 30s;
constexpr std::size_t kBurstMails = 10;
constexpr int kLargeShows = 6;
// A mail of remote pictures from a host 50 ms away: the engine asks six at a time.
constexpr int kRemotePictures = 120;
constexpr auto kRemoteDelay = 50ms;

struct MailSize {
  const char* name;
  std::size_t bytes;
};
constexpr MailSize kTiny{"tiny", 200};
constexpr MailSize kMedium{"36 KB", 36 * 1024};
constexpr MailSize kLarge{"755 KB", 755 * 1024};
constexpr MailSize kHuge{"13 MB", 13 * 1024 * 1024};
constexpr MailSize kSizes[] = {kTiny, kMedium, kLarge, kHuge};

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

double Median(std::vector<double> values) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The process's peak resident memory (VmHWM) in KiB.
long PeakKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// A different marker for every mail of the run.
std::uint32_t NextMarker() {
  static std::uint32_t serial = 0;
  ++serial;
  const std::uint32_t r = 0x40 + serial * 53 % 160;
  const std::uint32_t g = 0x40 + serial * 97 % 160;
  const std::uint32_t b = 0x40 + serial * 29 % 160;
  return r << 16 | g << 8 | b;
}

// Mails for the bare view, as UTF-16 text in shared-memory objects; removed when done with.
class MailObjects {
 public:
  ~MailObjects() { RemoveAll(); }

  std::string Write(const std::u16string& text) {
    const std::string name =
        "/lira-bare-view-" + std::to_string(getpid()) + "-" + std::to_string(next_++);
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return {};
    const auto bytes = static_cast<ssize_t>(text.size() * sizeof(char16_t));
    const bool written = pwrite(fd, text.data(), static_cast<std::size_t>(bytes), 0) == bytes;
    close(fd);
    names_.push_back(name);
    return written ? name : std::string();
  }

  void RemoveAll() {
    for (const std::string& name : names_) shm_unlink(name.c_str());
    names_.clear();
  }

 private:
  std::vector<std::string> names_;
  int next_ = 0;
};

// lira-bare-view, fed through its standard input.
class BareView {
 public:
  ~BareView() { Stop(); }

  bool Start(const std::string& firstObject) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    const std::vector<std::string> args = {
        BARE_VIEW_PATH,         std::to_string(kBareX),  "0",
        std::to_string(kWidth), std::to_string(kHeight), firstObject};
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const bool spawned =
        posix_spawn(&pid_, BARE_VIEW_PATH, &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[0]);
    input_ = pipeFds[1];
    return spawned;
  }

  bool Show(const std::string& object) {
    const std::string line = object + "\n";
    return write(input_, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  }

  pid_t Pid() const { return pid_; }

  // Closing its input ends it.
  void Stop() {
    if (input_ >= 0) close(input_);
    input_ = -1;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
};

// Seconds until a mail of remote pictures shows its text, and its last picture.
struct PictureMailTimes {
  double text;
  double lastPicture;
};

struct Pair {
  double lirabox;
  double bare;
};

class Stage {
 public:
  Stage() : dispatcher_(connection_.Get()), client_(dispatcher_) {}
  ~Stage() { StopLirabox(); }

  bool Open() {
    Display* display = connection_.Get();
    if (display == nullptr) return false;
    parent_ = NewParent(display, kWidth, kHeight);
    return true;
  }

  // The client's RemoteContent setting for lirabox (--remote-content): blocking must cost nothing.
  int remoteContent = 0;

  // Seconds from starting lirabox with the mail in its start message until the mail is seen.
  double StartLirabox(std::size_t bytes) {
    const std::uint32_t marker = NextMarker();
    ConfigRecord config;
    config.ViewMode = PreviewMode::vmPreview;
    config.ParentWindow = static_cast<std::uint32_t>(parent_);
    config.RemoteContent = remoteContent;
    const ActionRecord action = DisplayAction(bytes, marker);
    const auto start = Clock::now();
    if (!client_.Start(LIRABOX_PATH, config, action)) return NAN;
    return Until(start, 0, marker, kShowTimeout);
  }

  double StartBare(std::size_t bytes) {
    const std::uint32_t marker = NextMarker();
    const std::u16string html = FromUtf8(MailHtml(bytes, marker));
    const auto start = Clock::now();
    if (!bare_.Start(objects_.Write(html))) return NAN;
    return Until(start, kBareX, marker, kShowTimeout);
  }

  // Seconds from sending `mails` mails back to back until the last one is seen.
  double SwitchLirabox(std::size_t bytes, std::size_t mails = 1,
                       Clock::duration timeout = kShowTimeout) {
    std::vector<ActionRecord> actions;
    std::uint32_t marker = 0;
    for (std::size_t i = 0; i < mails; ++i)
      actions.push_back(DisplayAction(bytes, marker = NextMarker()));
    const auto start = Clock::now();
    for (const auto& action : actions) {
      if (!client_.Send(action)) return NAN;
    }
    return Until(start, 0, marker, timeout);
  }

  double SwitchBare(std::size_t bytes, std::size_t mails = 1) {
    std::vector<std::u16string> pages;
    std::uint32_t marker = 0;
    for (std::size_t i = 0; i < mails; ++i) {
      pages.push_back(FromUtf8(MailHtml(bytes, marker = NextMarker())));
    }
    const auto start = Clock::now();
    for (const auto& page : pages) {
      if (!bare_.Show(objects_.Write(page))) return NAN;
    }
    const double seconds = Until(start, kBareX, marker, kShowTimeout);
    objects_.RemoveAll();
    return seconds;
  }

  // Seconds from sending a mail of remote pictures at `origin` until its text is seen, and until
  // its last picture is (NaN when `waitForPictures` is false).
  PictureMailTimes ShowRemotePictures(const std::string& origin, bool waitForPictures) {
    static int run = 0;
    const std::uint32_t marker = NextMarker();
    const std::uint32_t lastPicture = NextMarker();
    ActionRecord action;
    action.DoAction = BrowserAction::baDisplayHTML;
    action.DirectHTML = RemotePicturesHtml(origin, kRemotePictures, ++run, marker, lastPicture);
    const auto start = Clock::now();
    if (!client_.Send(action)) return {NAN, NAN};
    const double text = Until(start, 0, marker, kShowTimeout);
    return {text, waitForPictures ? Until(start, 2 * kMarker, lastPicture, kShowTimeout) : NAN};
  }

  long LiraboxPeakKiB() { return PeakKiB(client_.Process().Pid()); }
  long BarePeakKiB() { return PeakKiB(bare_.Pid()); }

  void StopLirabox() {
    if (!client_.Process().Started() || client_.Process().WaitForExit(0ms)) return;
    if (!client_.Close() || !client_.Process().WaitForExit(kExitTimeout)) client_.Process().Kill();
    client_.Process().WaitForExit(kExitTimeout);
  }

  void StopBare() {
    bare_.Stop();
    objects_.RemoveAll();
  }

 private:
  static ActionRecord DisplayAction(std::size_t bytes, std::uint32_t marker) {
    ActionRecord action;
    action.DoAction = BrowserAction::baDisplayHTML;
    action.DirectHTML = MailHtml(bytes, marker);
    return action;
  }

  // Seconds from `start` until the marker of the view at `x` shows `marker`; NaN on time-out.
  double Until(Clock::time_point start, int x, std::uint32_t marker, Clock::duration timeout) {
    Display* display = connection_.Get();
    const Window root = DefaultRootWindow(display);
    while (!ShowsMarker(display, root, x, 0, marker)) {
      if (Clock::now() - start > timeout) return NAN;
      dispatcher_.ProcessEvents(1ms);
    }
    return Seconds(Clock::now() - start);
  }

  XConnection connection_;
  MessageDispatcher dispatcher_;
  PreviewClient client_;
  Window parent_ = 0;
  BareView bare_;
  MailObjects objects_;
};

// Runs `pairs` pairs of `lirabox` and `bare`, alternating which goes first.
std::vector<Pair> Alternate(int pairs, const std::function<double()>& lirabox,
                            const std::function<double()>& bare) {
  std::vector<Pair> results;
  for (int i = 0; i < pairs; ++i) {
    Pair pair{};
    if (i % 2 == 0) {
      pair.lirabox = lirabox();
      pair.bare = bare();
    } else {
      pair.bare = bare();
      pair.lirabox = lirabox();
    }
    results.push_back(pair);
  }
  return results;
}

void PrintRow(const std::string& work, const std::vector<Pair>& pairs, const char* unit,
              double scale) {
  std::vector<double> lirabox;
  std::vector<double> bare;
  std::vector<double> ratios;
  for (const Pair& pair : pairs) {
    lirabox.push_back(pair.lirabox * scale);
    bare.push_back(pair.bare * scale);
    ratios.push_back(pair.lirabox / pair.bare);
  }
  std::printf("%-44s %10.1f %10.1f %7.2f   %s;", work.c_str(), Median(lirabox), Median(bare),
              Median(ratios), unit);
  for (const Pair& pair : pairs) std::printf(" %.1f/%.1f", pair.lirabox * scale, pair.bare * scale);
  std::printf("\n");
  std::fflush(stdout);
}

void ColdStarts(Stage& stage, int pairs) {
  for (const MailSize& size : kSizes) {
    const auto results = Alternate(
        pairs,
        [&] {
          const double seconds = stage.StartLirabox(size.bytes);
          stage.StopLirabox();
          return seconds;
        },
        [&] {
          const double seconds = stage.StartBare(size.bytes);
          stage.StopBare();
          return seconds;
        });
    PrintRow(std::string("cold start -> visible, ") + size.name, results, "ms", 1000);
  }
}

void Switches(Stage& stage, int pairs) {
  stage.StartLirabox(kTiny.bytes);
  stage.StartBare(kTiny.bytes);
  for (const MailSize& size : kSizes) {
    // The first of a size fills the engines' caches.
    stage.SwitchLirabox(size.bytes);
    stage.SwitchBare(size.bytes);
    const auto results = Alternate(
        pairs, [&] { return stage.SwitchLirabox(size.bytes); },
        [&] { return stage.SwitchBare(size.bytes); });
    PrintRow(std::string("switch -> visible, ") + size.name, results, "ms", 1000);
  }
  std::vector<Pair> bursts;
  int shown = 0;
  for (int i = 0; i < pairs; ++i) {
    Pair pair{stage.SwitchLirabox(kMedium.bytes, kBurstMails, kBurstTimeout),
              stage.SwitchBare(kMedium.bytes, kBurstMails)};
    if (!std::isnan(pair.lirabox)) ++shown;
    bursts.push_back(pair);
    // A single mail afterwards puts lirabox back on a known page.
    stage.SwitchLirabox(kTiny.bytes);
  }
  PrintRow("10 mails (36 KB) back to back -> last visible", bursts, "ms", 1000);
  std::printf("%-44s lirabox showed the last mail in %d of %d runs (nan: not within %lld s)\n", "",
              shown, pairs, static_cast<long long>(kBurstTimeout.count()));
  stage.StopLirabox();
  stage.StopBare();
}

// A mail of remote pictures, blocked (RemoteContent 2) against loaded (0): the blocked mail is
// whole once its text shows; the loaded one once its last picture does.
void RemotePictures(Stage& stage, int pairs) {
  SlowImageServer server(kRemoteDelay);
  const auto show = [&](int rule) {
    stage.remoteContent = rule;
    stage.StartLirabox(kTiny.bytes);
    const PictureMailTimes seen = stage.ShowRemotePictures(server.Origin(), rule == 0);
    stage.StopLirabox();
    return seen;
  };
  std::vector<Pair> text;
  std::vector<Pair> whole;
  for (int i = 0; i < pairs; ++i) {
    PictureMailTimes blocked{};
    PictureMailTimes loaded{};
    if (i % 2 == 0) {
      blocked = show(2);
      loaded = show(0);
    } else {
      loaded = show(0);
      blocked = show(2);
    }
    text.push_back({blocked.text, loaded.text});
    whole.push_back({blocked.text, loaded.lastPicture});
  }
  std::printf("%-44s %10s %10s\n", "lirabox, 120 remote pictures 50 ms away", "blocked", "loaded");
  PrintRow("text visible", text, "ms", 1000);
  PrintRow("whole mail visible", whole, "ms", 1000);
}

void PeakMemory(Stage& stage, int pairs) {
  const auto after = [&](const MailSize& first, int shows) {
    return Alternate(
        pairs,
        [&] {
          stage.StartLirabox(first.bytes);
          for (int i = 1; i < shows; ++i) stage.SwitchLirabox(first.bytes);
          const double kib = static_cast<double>(stage.LiraboxPeakKiB());
          stage.StopLirabox();
          return kib;
        },
        [&] {
          stage.StartBare(first.bytes);
          for (int i = 1; i < shows; ++i) stage.SwitchBare(first.bytes);
          const double kib = static_cast<double>(stage.BarePeakKiB());
          stage.StopBare();
          return kib;
        });
  };
  PrintRow("UI process peak (VmHWM) after 755 KB", after(kLarge, 1), "MiB", 1.0 / 1024);
  PrintRow("UI process peak (VmHWM) after 13 MB x6", after(kHuge, kLargeShows), "MiB", 1.0 / 1024);
}

}  // namespace
}  // namespace lira::bench

int main(int argc, char** argv) {
  int pairs = 5;
  int remoteContent = 0;
  std::string only;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--pairs") == 0) {
      pairs = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--only") == 0) {
      only = argv[i + 1];
    } else if (std::strcmp(argv[i], "--remote-content") == 0) {
      remoteContent = std::atoi(argv[i + 1]);
    } else {
      pairs = 0;
    }
  }
  const bool knownPart =
      only.empty() || only == "start" || only == "switch" || only == "memory" || only == "pictures";
  if (argc % 2 == 0 || pairs <= 0 || !knownPart) {
    std::fprintf(stderr,
                 "usage: %s [--pairs N] [--only start|switch|memory|pictures] "
                 "[--remote-content 0|1|2]\n",
                 argv[0]);
    return 2;
  }
  lira::InstallXErrorHandler();
  lira::bench::Stage stage;
  stage.remoteContent = remoteContent;
  if (!stage.Open()) {
    std::fprintf(stderr, "needs $DISPLAY: run under scripts/with-display.sh\n");
    return 1;
  }
  std::printf(
      "%-44s %10s %10s %7s   medians of %d alternated pairs; then each pair "
      "lirabox/bare\n",
      "work", "lirabox", "bare view", "ratio", pairs);
  if (only.empty() || only == "start") lira::bench::ColdStarts(stage, pairs);
  if (only.empty() || only == "switch") lira::bench::Switches(stage, pairs);
  if (only.empty() || only == "memory") lira::bench::PeakMemory(stage, pairs);
  if (only.empty() || only == "pictures") lira::bench::RemotePictures(stage, pairs);
  return 0;
}
