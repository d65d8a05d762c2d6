// The hosts of the preview as a user sees them: the Python and C examples of docs/hosting.md and
// the Qt client, each a real program with the real lirabox under the test display. The first
// mail shows, choosing the second shows it, and in the Qt client a click on a mail link reaches
// the client.
#include <X11/Xatom.h>
#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/display/screen.h"
#include "support/display/test_window.h"
#include "support/main_loop_wait.h"
#include "support/temp_folder.h"

extern char** environ;

namespace lira::test {
namespace {

// The colours of the examples' two mails.
constexpr std::uint32_t kFirstMail = 0x2a7f3c;
constexpr std::uint32_t kSecondMail = 0x1f4e9c;
// Most of a 300 x 200 preview: the mail, not a stray pixel.
constexpr long kShownPixels = 300L * 200L / 2;
constexpr char kQtTitle[] = "Lira Qt mail client";

struct Host {
  const char* name;
  std::vector<std::string> command;
  const char* title;
  int secondRowY;  // the second mail in the list, from the window's top; x is 40
};

void PrintTo(const Host& host, std::ostream* out) { *out << host.name; }

// A host program with its output on a pipe, ended at the latest with the test.
class HostProgram {
 public:
  explicit HostProgram(const std::vector<std::string>& command) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    output_ = pipeFds[0];
    fcntl(output_, F_SETFL, O_NONBLOCK);
  }
  ~HostProgram() {
    if (pid_ > 0 && !Exited()) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) close(output_);
  }

  bool Started() const { return pid_ > 0; }
  bool Exited() {
    if (exited_) return true;
    exited_ = waitpid(pid_, nullptr, WNOHANG) == pid_;
    return exited_;
  }
  // All the program printed so far.
  const std::string& Output() {
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(output_, buffer, sizeof buffer)) > 0) printed_.append(buffer, got);
    return printed_;
  }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  bool exited_ = false;
  std::string printed_;
};

std::optional<std::string> WindowName(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, XA_WM_NAME, 0, 256, False, AnyPropertyType, &type,
                         &format, &count, &left, &data) != Success ||
      data == nullptr) {
    return std::nullopt;
  }
  std::string name(reinterpret_cast<char*>(data), count);
  XFree(data);
  return name;
}

// A mapped top-level window of that title (no window manager: the root's children).
Window FindWindow(Display* display, const std::string& title) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
    return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
        attributes.map_state != IsViewable)
      continue;
    if (WindowName(display, children[i]) == title) found = children[i];
  }
  if (children) XFree(children);
  return found;
}

// What a window manager sends when the user closes the window.
void AskToClose(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
}

class HostedMailListTest : public ::testing::TestWithParam<Host> {
 protected:
  // Python finds the typelib and the library in the build tree.
  static void SetUpTestSuite() {
    setenv("GI_TYPELIB_PATH", LIBRARY_DIR, 1);
    setenv("LD_LIBRARY_PATH", LIBRARY_DIR, 1);
  }

  // The screen and the host program send this loop no events: look again every 100 ms.
  void SetUp() override {
    ticker_ = g_timeout_add(
        100, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  }
  void TearDown() override { g_source_remove(ticker_); }

  bool Shows(std::uint32_t colour) {
    return RunMainLoopUntil(
        [&] { return Snapshot(windows_.Get(), window_).Count(colour) > kShownPixels; });
  }
  Window Open(HostProgram& program, const std::string& title) {
    RunMainLoopUntil([&] {
      window_ = FindWindow(windows_.Get(), title);
      return window_ != 0 || program.Exited();
    });
    return window_;
  }
  void Close(HostProgram& program) {
    AskToClose(windows_.Get(), window_);
    EXPECT_TRUE(RunMainLoopUntil([&] { return program.Exited(); })) << "it did not end";
  }

  guint ticker_ = 0;
  TestWindows windows_;
  Window window_ = 0;
};

TEST_P(HostedMailListTest, ShowsTheChosenMail) {
  ASSERT_NE(windows_.Get(), nullptr);
  HostProgram program(GetParam().command);
  ASSERT_TRUE(program.Started());
  ASSERT_NE(Open(program, GetParam().title), 0u) << "no window " << GetParam().title;
  EXPECT_TRUE(Shows(kFirstMail)) << "the first mail does not show";
  ClickAt(windows_.Get(), window_, 40, GetParam().secondRowY);
  EXPECT_TRUE(Shows(kSecondMail)) << "the second mail does not show";
  Close(program);
}

std::vector<Host> Hosts() {
  std::vector<Host> hosts{
      {"Python", {PYTHON3, EXAMPLES_DIR "/mail_list.py"}, "Mail", 51},
      {"C", {EXAMPLES_DIR "/example_mail_list"}, "Mail", 51},
  };
#ifdef QT_CLIENT
  hosts.push_back({"Qt", {QT_CLIENT, MAILS_DIR}, kQtTitle, 33});
#endif
  return hosts;
}

#ifdef QT_CLIENT
// The first sample mail is one mail link over the whole page.
TEST_F(HostedMailListTest, QtClientHearsOfAMailLinkClick) {
  ASSERT_NE(windows_.Get(), nullptr);
  HostProgram program({QT_CLIENT, MAILS_DIR});
  ASSERT_TRUE(program.Started());
  ASSERT_NE(Open(program, kQtTitle), 0u);
  ASSERT_TRUE(Shows(kFirstMail));
  ClickAt(windows_.Get(), window_, 550, 300);
  EXPECT_TRUE(RunMainLoopUntil([&] {
    return program.Output().find("mail-link ann@example.org") != std::string::npos;
  })) << "printed: "
      << program.Output();
  Close(program);
}
#endif

INSTANTIATE_TEST_SUITE_P(Hosts, HostedMailListTest, ::testing::ValuesIn(Hosts()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lira::test
