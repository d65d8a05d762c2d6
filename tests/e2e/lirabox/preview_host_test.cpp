// The real lirabox, driven by the client's side under the display of scripts/with-display.sh.
#include "support/display/preview_fixture.h"
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xutil.h>
// clang-format on

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "parentlink/ipc_message.h"
#include "platform/tick_clock.h"
#include "platform/window_calls.h"

namespace lira::test {
namespace {

using namespace std::chrono_literals;

constexpr char kBlockPrefix[] = "CM_IPC_FILEMAPPING_MAPPING_";

// The blocks written since `since` whose release notice goes to one of `notifyWindows`; blocks of
// other programs on the machine do not count.
std::vector<std::string> BlocksFor(std::filesystem::file_time_type since,
                                   const std::vector<std::uint32_t>& notifyWindows) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kBlockPrefix, 0) != 0 || entry.last_write_time(error) < since) continue;
    std::uint32_t notify = 0;
    std::ifstream block(entry.path(), std::ios::binary);
    if (!block.read(reinterpret_cast<char*>(&notify), sizeof notify)) continue;
    if (std::find(notifyWindows.begin(), notifyWindows.end(), notify) != notifyWindows.end()) {
      names.push_back(name);
    }
  }
  return names;
}

// The clock of a client that has waited out the blocks' expiry.
std::uint32_t g_expiryPassedAt = 0;
std::uint32_t AfterExpiry() { return g_expiryPassedAt; }

// Nobody reads what was sent to a preview that has ended: those blocks close when they expire.
void ExpireUnreadBlocks() {
  g_expiryPassedAt = MillisecondClock() + kBlockExpiryMs + 1;
  SetTickSource(&AfterExpiry);
  IpcMessageSender::PurgeExpired();
  SetTickSource(nullptr);
}

class PreviewHost : public PreviewFixture {
 protected:
  void TearDown() override {
    PreviewFixture::TearDown();
    EXPECT_TRUE(WaitFor([this] { return OurBlocks().empty(); }, 10s))
        << "shared-memory block left: " << OurBlocks().front();
  }

  // Blocks of the client and of the preview (whose reports' notify window is its form window).
  std::vector<std::string> OurBlocks() const {
    std::vector<std::uint32_t> windows = forms_;
    windows.push_back(static_cast<std::uint32_t>(client_.ReportWindow()));
    return BlocksFor(started_, windows);
  }

  Window Filling(Window parent, unsigned width, unsigned height) {
    const Window form = WaitUntilFilling(parent, width, height);
    if (form != 0) forms_.push_back(static_cast<std::uint32_t>(form));
    return form;
  }

  std::vector<std::string> AtomNames(Window window, const char* property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<std::string> names;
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

  std::vector<std::uint32_t> forms_;  // the preview's form windows seen
  const std::filesystem::file_time_type started_ =
      std::filesystem::file_time_type::clock::now() - 1s;
};

TEST_F(PreviewHost, StartMessagePlacesThePreviewIntoTheClientsWindow) {
  ASSERT_TRUE(StartWithMessage(ShowHtml(u"<p>Hello</p>")));
  ASSERT_TRUE(WaitForHandleReport());
  // The start block was read and released.
  EXPECT_TRUE(WaitFor([this] { return OurBlocks().empty(); }, 10s));

  const Window form = Filling(parent_, 600, 400);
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
  EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_SKIP_TASKBAR"), states.end());
  EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_SKIP_PAGER"), states.end());

  Resize(parent_, 480, 300);
  EXPECT_EQ(Filling(parent_, 480, 300), form);

  // Moved into another window of the client, it fills that one and follows its size.
  const Window other = NewParent(320, 200);
  ASSERT_TRUE(client_.MoveTo(static_cast<WindowHandle>(other)));
  EXPECT_EQ(Filling(other, 320, 200), form);
  EXPECT_TRUE(Children(parent_).empty());
  Resize(other, 350, 250);
  EXPECT_EQ(Filling(other, 350, 250), form);

  ASSERT_TRUE(client_.Close());
  EXPECT_EQ(ExitCode(kExitTimeout), 0);
}

TEST_F(PreviewHost, HandlesAloneStartThePreviewAndWmCloseToTheFormEndsIt) {
  ASSERT_TRUE(client_.StartWithHandles(kLirabox, static_cast<WindowHandle>(parent_)));
  ASSERT_TRUE(WaitForHandleReport());
  const Window form = Filling(parent_, 600, 400);
  ASSERT_NE(form, 0u);
  ASSERT_TRUE(PostMessage(static_cast<WindowHandle>(form), WM_CLOSE, 0, 0));
  EXPECT_EQ(ExitCode(kExitTimeout), 0);
}

TEST_F(PreviewHost, StatusTextFollowsTheLinkUnderThePointer) {
  const char16_t page[] =
      u"<body style='margin:0'><a href='https://example.com/mail' "
      u"style='display:block;height:100px'>link</a></body>";
  ASSERT_TRUE(StartWithMessage(ShowHtml(page)));
  ASSERT_TRUE(WaitForHandleReport());
  const Window form = Filling(parent_, 600, 400);
  ASSERT_NE(form, 0u);
  auto hintReported = [this](const std::u16string& text) {
    return [this, text] {
      return !reports_.empty() && reports_.back().DoAction == BrowserAction::baHintStr &&
             reports_.back().HintStr == text;
    };
  };
  // Until the page is loaded the pointer finds nothing, so it keeps moving on and off the link.
  bool onLink = false;
  const auto wiggle = [&] {
    onLink = !onLink;
    XWarpPointer(display_, 0, form, 0, 0, 0, 0, onLink ? 50 : 60, onLink ? 50 : 300);
    XSync(display_, False);
  };
  EXPECT_TRUE(WaitFor(
      [&] {
        wiggle();
        return hintReported(u"https://example.com/mail")();
      },
      kStartTimeout));
  XWarpPointer(display_, 0, form, 0, 0, 0, 0, 60, 300);
  XSync(display_, False);
  EXPECT_TRUE(WaitFor(hintReported(u""), kExitTimeout));
  ASSERT_TRUE(client_.Close());
  EXPECT_EQ(ExitCode(kExitTimeout), 0);
}

TEST_F(PreviewHost, ClientWindowDestroyedUnderThePreviewEndsItQuietly) {
  ASSERT_TRUE(StartWithMessage(ShowHtml(u"<p>Hello</p>")));
  ASSERT_TRUE(WaitForHandleReport());
  ASSERT_NE(Filling(parent_, 600, 400), 0u);

  // X destroys the preview's window with ours; the preview keeps taking messages meanwhile.
  XDestroyWindow(display_, parent_);
  XSync(display_, False);
  EXPECT_TRUE(client_.Send(ShowHtml(u"<p>After</p>")));
  ActionRecord zoom;
  zoom.DoAction = BrowserAction::baSetZoom;
  zoom.ZoomPercent = 150;
  EXPECT_TRUE(client_.Send(zoom));
  EXPECT_TRUE(client_.MoveTo(static_cast<WindowHandle>(parent_)));
  EXPECT_EQ(ExitCode(kExitTimeout), 0);
  // The watchdogs may end the preview before it has read every message sent after the window
  // went.
  ExpireUnreadBlocks();
}

TEST_F(PreviewHost, ReportWindowOfAnotherClassEndsThePreview) {
  ASSERT_TRUE(client_.StartWithHandles(kLirabox, static_cast<WindowHandle>(parent_)));
  ASSERT_TRUE(WaitForHandleReport());
  ASSERT_NE(Filling(parent_, 600, 400), 0u);
  std::string name = "lira-client";
  std::string otherClass = "SomethingElse";
  XClassHint hint{name.data(), otherClass.data()};
  XSetClassHint(display_, client_.ReportWindow(), &hint);
  XSync(display_, False);
  EXPECT_EQ(ExitCode(kExitTimeout), 0);
  EXPECT_EQ(ShownChild(parent_), 0u);
}

struct EarlyEnd {
  const char* name;
  std::vector<std::string> args;  // "$PARENT" stands for the client's window
};

void PrintTo(const EarlyEnd& end, std::ostream* out) { *out << end.name; }

class PreviewHostEarlyEnd : public PreviewHost, public ::testing::WithParamInterface<EarlyEnd> {};

TEST_P(PreviewHostEarlyEnd, EndsAtOnceWithoutAWindow) {
  std::vector<std::string> args;
  for (const std::string& arg : GetParam().args) {
    args.push_back(arg == "$PARENT" ? "ParentWindow:" + std::to_string(parent_) : arg);
  }
  ASSERT_TRUE(client_.Process().Start(kLirabox, args));
  EXPECT_EQ(ExitCode(kExitTimeout), 0);
  EXPECT_TRUE(Children(parent_).empty());
  EXPECT_TRUE(reports_.empty());
}

INSTANTIATE_TEST_SUITE_P(Arguments, PreviewHostEarlyEnd,
                         ::testing::Values(EarlyEnd{"NoArguments", {}},
                                           EarlyEnd{"NoStartMessage", {"MapID:-1"}},
                                           EarlyEnd{"ParentWindowOnly", {"$PARENT"}},
                                           EarlyEnd{"UnreadableStartMessage", {"MapID:77"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lira::test
