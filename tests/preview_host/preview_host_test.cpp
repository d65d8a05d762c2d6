// The real lirabox, driven by the client's side under the display of scripts/with-display.sh.
// GoogleTest first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xutil.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/preview_client.h"
#include "platform/window_calls.h"
#include "platform/x_connection.h"

namespace lira {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr char kLirabox[] = LIRABOX_PATH;
constexpr auto kStartTimeout = 60s;  // the engine's first start is slow on a busy machine
constexpr auto kExitTimeout = 30s;

// The defaults match no filled window, so a geometry query that fails and leaves them in place
// never compares equal to an expected size.
struct Geometry {
  int x = -1;
  int y = -1;
  unsigned width = 0;
  unsigned height = 0;
  bool operator==(const Geometry&) const = default;
};

constexpr char kBlockPrefix[] = "CM_IPC_FILEMAPPING_MAPPING_";
// The blocks written since `since` whose release notice goes to one of `notifyWindows`; blocks of
// other programs on the machine do not count.
std::vector<std::string> LeftOverBlocks(std::filesystem::file_time_type since,
                                        const std::vector<std::uint32_t>& notifyWindows) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty iteration instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
    const std::string name = entry.path().filename().string();
    // If the block vanishes between listing and this query, last_write_time returns the smallest
    // file time, which is before `since`, so the block is skipped.
    if (name.rfind(kBlockPrefix, 0) != 0 || entry.last_write_time(error) < since) continue;
    std::uint32_t notify = 0;
    std::ifstream block(entry.path(), std::ios::binary);
    // The first four bytes of a block hold the window to notify. A block too short for them cannot
    // be assigned to anyone and is left out.
    if (!block.read(reinterpret_cast<char*>(&notify), sizeof notify)) continue;
    if (std::find(notifyWindows.begin(), notifyWindows.end(), notify) != notifyWindows.end()) {
      names.push_back(name);
    }
  }
  return names;
}

// Starts the real program through TPreviewClient and gives it a plain X window as its parent.
// Reports reach reports_ through the dispatcher, so a test has to wait with WaitFor or a helper
// built on it; a plain sleep would leave the client's windows unserved.
class PreviewHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(display_, nullptr) << "needs $DISPLAY";
    parent_ = NewParent(600, 400);
    // Set before any test starts the program, so the first report is recorded too.
    client_.OnReport = [this](const TWebMailFormAction& report) { reports_.push_back(report); };
  }

  // Blocks of the client and of the preview (whose reports' notify window is its form window).
  std::vector<std::string> OurBlocks() const {
    std::vector<std::uint32_t> windows = forms_;
    windows.push_back(static_cast<std::uint32_t>(client_.ReportWindow()));
    return LeftOverBlocks(started_, windows);
  }

  void TearDown() override {
    // Once killed, the preview writes no further blocks. Those still pending then get ten seconds
    // of event handling to be released.
    client_.Process().Kill();
    EXPECT_TRUE(WaitFor([this] { return OurBlocks().empty(); }, 10s))
        << "shared-memory block left: " << OurBlocks().front();
  }

  Window NewParent(unsigned width, unsigned height) {
    const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, width,
                                              height, 0, 0, 0xFFFFFF);
    XMapWindow(display_, window);
    // The window id is passed to another process with its own X connection. The sync makes sure
    // the server knows the window before that process uses it.
    XSync(display_, False);
    return window;
  }

  // Serves the client's windows until `done` or the time-out.
  bool WaitFor(const std::function<bool()>& done, Clock::duration timeout) {
    const auto deadline = Clock::now() + timeout;
    // The condition is tested before the deadline, so one that already holds succeeds without
    // handling events. Events are served in slices of 50 ms, after each of which the condition is
    // tested again.
    while (!done()) {
      if (Clock::now() > deadline) return false;
      dispatcher_.ProcessEvents(50ms);
    }
    return true;
  }

  std::optional<int> ExitCode(Clock::duration timeout) {
    std::optional<int> code;
    // Waiting for the exit in slices of 10 ms lets WaitFor serve the client's windows in between.
    // After a time-out the result is empty, which does not compare equal to 0.
    WaitFor([&] { return (code = client_.Process().WaitForExit(10ms)).has_value(); }, timeout);
    return code;
  }

  // The pointer refers into reports_, which may move its elements when another report arrives, so
  // it must not be kept while events are processed.
  const TWebMailFormAction* FirstReport(TWebMailBrowserAction code) const {
    for (const auto& report : reports_) {
      if (report.DoAction == code) return &report;
    }
    return nullptr;
  }

  bool WaitForHandleReport() {
    return WaitFor([this] { return FirstReport(TWebMailBrowserAction::baResetHandle); },
                   kStartTimeout);
  }

  std::vector<Window> Children(Window window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> list;
    // XQueryTree returns 0 on failure. The child array belongs to Xlib's allocator and is released
    // with XFree; a window without children leaves the pointer null.
    if (XQueryTree(display_, window, &root, &parent, &children, &count) != 0) {
      list.assign(children, children + count);
    }
    if (children != nullptr) XFree(children);
    return list;
  }

  // The preview's window inside `parent` when it is the only child and mapped.
  Window ShownChild(Window parent) {
    const auto children = Children(parent);
    if (children.size() != 1) return 0;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, children[0], &attributes) == 0) return 0;
    // IsViewable demands that the ancestors are mapped as well, not just the window itself.
    return attributes.map_state == IsViewable ? children[0] : 0;
  }

  Geometry GeometryOf(Window window) {
    Window root = 0;
    Geometry geometry;
    unsigned border = 0;
    unsigned depth = 0;
    XGetGeometry(display_, window, &root, &geometry.x, &geometry.y, &geometry.width,
                 &geometry.height, &border, &depth);
    return geometry;
  }

  // Waits until the preview fills `parent` and returns its window.
  Window WaitUntilFilling(Window parent, unsigned width, unsigned height) {
    Window child = 0;
    WaitFor(
        [&] {
          // Each form is remembered as soon as it is seen, even before it has the right size, so
          // that TearDown can match its blocks.
          child = ShownChild(parent);
          if (child != 0 && std::find(forms_.begin(), forms_.end(), child) == forms_.end()) {
            forms_.push_back(static_cast<std::uint32_t>(child));
          }
          return child != 0 && GeometryOf(child) == Geometry{0, 0, width, height};
        },
        kStartTimeout);
    // After a time-out this is the last child seen, which may be 0 or still have another size.
    return child;
  }

  void Resize(Window window, unsigned width, unsigned height) {
    XResizeWindow(display_, window, width, height);
    XSync(display_, False);
  }

  std::vector<std::string> AtomNames(Window window, const char* property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<std::string> names;
    // The length 64 counts 32-bit units, so at most 64 atoms are read. Xlib delivers data of
    // format 32 as an array of longs, which is why the cast to Atom below fits on 64-bit systems
    // too.
    if (XGetWindowProperty(display_, window, XInternAtom(display_, property, False), 0, 64, False,
                           XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        format == 32) {
      const auto* atoms = reinterpret_cast<const Atom*>(data);
      for (unsigned long i = 0; i < count; ++i) {
        char* name = XGetAtomName(display_, atoms[i]);
        names.emplace_back(name);
        XFree(name);
      }
    }
    if (data != nullptr) XFree(data);
    return names;
  }

  // X window ids fit into 32 bits, so narrowing parent_ for the configuration loses nothing.
  bool StartWithMessage(TWebMailFormAction action) {
    TWebMailConfigItem config;
    config.ViewMode = TWebMailViewMode::vmPreview;
    config.ParentWindow = static_cast<std::uint32_t>(parent_);
    return client_.Start(kLirabox, config, action);
  }

  static TWebMailFormAction ShowHtml(std::u16string html) {
    TWebMailFormAction action;
    action.DoAction = TWebMailBrowserAction::baDisplayHTML;
    action.DirectHTML = std::move(html);
    return action;
  }

  // The order matters: the display comes from the connection, the dispatcher needs the display and
  // the client needs the dispatcher. Destruction runs the other way round, so the client goes
  // while its connection is still open.
  XConnection connection_;
  Display* display_ = connection_.Get();
  MessageDispatcher dispatcher_{display_};
  TPreviewClient client_{dispatcher_};
  Window parent_ = 0;
  std::vector<TWebMailFormAction> reports_;
  std::vector<std::uint32_t> forms_;  // the preview's form windows seen
  // The second of margin covers file times that lag slightly behind the clock; without it a block
  // written right at the start could look older than the test.
  const std::filesystem::file_time_type started_ =
      std::filesystem::file_time_type::clock::now() - 1s;
};

TEST_F(PreviewHost, StartMessagePlacesThePreviewIntoTheClientsWindow) {
  ASSERT_TRUE(StartWithMessage(ShowHtml(u"<p>Hello</p>")));
  ASSERT_TRUE(WaitForHandleReport());
  // The start block was read and released.
  EXPECT_TRUE(WaitFor([this] { return OurBlocks().empty(); }, 10s));

  const Window form = WaitUntilFilling(parent_, 600, 400);
  ASSERT_NE(form, 0u);
  // The first report names the hidden message window, not the form.
  const WindowHandle hidden = client_.PreviewWindow();
  EXPECT_NE(hidden, 0u);
  EXPECT_NE(hidden, form);
  XWindowAttributes attributes{};
  ASSERT_NE(XGetWindowAttributes(display_, hidden, &attributes), 0);
  EXPECT_EQ(attributes.c_class, InputOnly);
  EXPECT_EQ(AtomNames(form, "_NET_WM_WINDOW_TYPE"),
            std::vector<std::string>{"_NET_WM_WINDOW_TYPE_UTILITY"});
  const auto states = AtomNames(form, "_NET_WM_STATE");
  // The states form a set without a promised order, so each one is searched for instead of
  // comparing the whole list.
  EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_SKIP_TASKBAR"), states.end());
  EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_SKIP_PAGER"), states.end());

  Resize(parent_, 480, 300);
  // The window has to be the same one as before: a resize must not make the preview create a new
  // form.
  EXPECT_EQ(WaitUntilFilling(parent_, 480, 300), form);

  // Moved into another window of the client, it fills that one and follows its size.
  const Window other = NewParent(320, 200);
  ASSERT_TRUE(client_.MoveTo(static_cast<WindowHandle>(other)));
  EXPECT_EQ(WaitUntilFilling(other, 320, 200), form);
  // The form was moved and not duplicated, so the first parent is left without children.
  EXPECT_TRUE(Children(parent_).empty());
  Resize(other, 350, 250);
  EXPECT_EQ(WaitUntilFilling(other, 350, 250), form);

  ASSERT_TRUE(client_.Close());
  EXPECT_EQ(ExitCode(kExitTimeout), 0);
}

TEST_F(PreviewHost, HandlesAloneStartThePreviewAndWmCloseToTheFormEndsIt) {
  ASSERT_TRUE(client_.StartWithHandles(kLirabox, static_cast<WindowHandle>(parent_)));
  ASSERT_TRUE(WaitForHandleReport());
  const Window form = WaitUntilFilling(parent_, 600, 400);
  ASSERT_NE(form, 0u);
  // The message goes straight to the form's window instead of through client_.Close(), and has to
  // lead to the same regular exit.
  ASSERT_TRUE(PostMessage(static_cast<WindowHandle>(form), WM_CLOSE, 0, 0));
  EXPECT_EQ(ExitCode(kExitTimeout), 0);
}

TEST_F(PreviewHost, StatusTextFollowsTheLinkUnderThePointer) {
  // The link fills the full width of the top 100 pixels. A pointer at y = 50 is therefore on it
  // and one at y = 300 is below it.
  const char16_t page[] =
      u"<body style='margin:0'><a href='https://example.com/mail' "
      u"style='display:block;height:100px'>link</a></body>";
  ASSERT_TRUE(StartWithMessage(ShowHtml(page)));
  ASSERT_TRUE(WaitForHandleReport());
  const Window form = WaitUntilFilling(parent_, 600, 400);
  ASSERT_NE(form, 0u);
  // Only the latest report counts, so an older hint cannot satisfy the check. The text is captured
  // by value because the returned predicate outlives the argument.
  auto hintReported = [this](const std::u16string& text) {
    return [this, text] {
      return !reports_.empty() && reports_.back().DoAction == TWebMailBrowserAction::baHintStr &&
             reports_.back().HintStr == text;
    };
  };
  // Until the page is loaded the pointer finds nothing, so it keeps moving on and off the link.
  bool onLink = false;
  // Starts with a move onto the link, to 50,50, and then alternates with 60,300. A warp to the
  // same spot would cause no motion, hence the two places.
  const auto wiggle = [&] {
    onLink = !onLink;
    XWarpPointer(display_, 0, form, 0, 0, 0, 0, onLink ? 50 : 60, onLink ? 50 : 300);
    XSync(display_, False);
  };
  EXPECT_TRUE(WaitFor(
      [&] {
        // WaitFor calls this once per round, so the pointer moves again after each slice of event
        // handling.
        wiggle();
        return hintReported(u"https://example.com/mail")();
      },
      kStartTimeout));
  // The wiggling can stop on either side, so the pointer is put off the link explicitly before the
  // empty hint is awaited.
  XWarpPointer(display_, 0, form, 0, 0, 0, 0, 60, 300);
  XSync(display_, False);
  EXPECT_TRUE(WaitFor(hintReported(u""), kExitTimeout));
  ASSERT_TRUE(client_.Close());
  EXPECT_EQ(ExitCode(kExitTimeout), 0);
}

TEST_F(PreviewHost, ClientWindowDestroyedUnderThePreviewEndsItQuietly) {
  ASSERT_TRUE(StartWithMessage(ShowHtml(u"<p>Hello</p>")));
  ASSERT_TRUE(WaitForHandleReport());
  ASSERT_NE(WaitUntilFilling(parent_, 600, 400), 0u);

  // X destroys the preview's window with ours; the preview keeps taking messages meanwhile.
  XDestroyWindow(display_, parent_);
  XSync(display_, False);
  EXPECT_TRUE(client_.Send(ShowHtml(u"<p>After</p>")));
  TWebMailFormAction zoom;
  zoom.DoAction = TWebMailBrowserAction::baSetZoom;
  zoom.ZoomPercent = 150;
  EXPECT_TRUE(client_.Send(zoom));
  // The target window no longer exists. Sending the request still has to succeed, and the preview
  // has to end with code 0 regardless.
  EXPECT_TRUE(client_.MoveTo(static_cast<WindowHandle>(parent_)));
  EXPECT_EQ(ExitCode(kExitTimeout), 0);
}

TEST_F(PreviewHost, ReportWindowOfAnotherClassEndsThePreview) {
  ASSERT_TRUE(client_.StartWithHandles(kLirabox, static_cast<WindowHandle>(parent_)));
  ASSERT_TRUE(WaitForHandleReport());
  ASSERT_NE(WaitUntilFilling(parent_, 600, 400), 0u);
  std::string name = "lira-client";
  std::string otherClass = "SomethingElse";
  // XClassHint takes non-const char pointers, so the names live in strings whose buffers can be
  // handed over.
  XClassHint hint{name.data(), otherClass.data()};
  XSetClassHint(display_, client_.ReportWindow(), &hint);
  XSync(display_, False);
  // The client sends no close request here; changing the class of its report window is the only
  // trigger for the exit.
  EXPECT_EQ(ExitCode(kExitTimeout), 0);
  EXPECT_EQ(ShownChild(parent_), 0u);
}

struct EarlyEnd {
  const char* name;
  std::vector<std::string> args;  // "$PARENT" stands for the client's window
};

void PrintTo(const EarlyEnd& end, std::ostream* out) { *out << end.name; }

// Adds the parameter to the existing fixture, which keeps its window, client and clean-up for
// these cases.
class PreviewHostEarlyEnd : public PreviewHost, public ::testing::WithParamInterface<EarlyEnd> {};

TEST_P(PreviewHostEarlyEnd, EndsAtOnceWithoutAWindow) {
  std::vector<std::string> args;
  for (const std::string& arg : GetParam().args) {
    // The parent window is created in SetUp, after the parameters were fixed, so its number can
    // only be filled in here.
    args.push_back(arg == "$PARENT" ? "ParentWindow:" + std::to_string(parent_) : arg);
  }
  // Starts the process directly with raw arguments. The client's own Start functions would add
  // what these cases have to leave out.
  ASSERT_TRUE(client_.Process().Start(kLirabox, args));
  EXPECT_EQ(ExitCode(kExitTimeout), 0);
  EXPECT_TRUE(Children(parent_).empty());
  EXPECT_TRUE(reports_.empty());
}

// None of these argument lists gives the program both a parent and a readable start message, or
// the handles that could replace one. An exit code of 0 is expected for each, not an error code.
INSTANTIATE_TEST_SUITE_P(Arguments, PreviewHostEarlyEnd,
                         ::testing::Values(EarlyEnd{"NoArguments", {}},
                                           EarlyEnd{"NoStartMessage", {"MapID:-1"}},
                                           EarlyEnd{"ParentWindowOnly", {"$PARENT"}},
                                           EarlyEnd{"UnreadableStartMessage", {"MapID:77"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lira
