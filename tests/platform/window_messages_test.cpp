// GoogleTest first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xutil.h>
// clang-format on

#include "platform/message_window.h"
#include "platform/window_calls.h"
#include "support/display/test_window.h"

namespace lira {
namespace {

using std::chrono::milliseconds;

// Members are built in the order they are declared: the windows, their display, the dispatcher on
// that display, and last the hidden window. They go in reverse, so received_ outlives the window
// whose callback fills it.
class WindowMessages : public ::testing::Test {
 protected:
  // A fatal failure here keeps GoogleTest from running the test body with a null display.
  void SetUp() override { ASSERT_NE(display_, nullptr) << "needs $DISPLAY"; }

  Window NewWindow() const { return windows_.Create(); }
  void Destroy(Window window) const { windows_.Destroy(window); }

  test::TestWindows windows_;
  Display* display_ = windows_.Get();
  MessageDispatcher dispatcher_{display_};
  std::vector<WindowMessage> received_;
  MessageWindow hidden_{dispatcher_,
                        [this](const WindowMessage& message) { received_.push_back(message); }};
};

TEST_F(WindowMessages, IsWindowKnowsOnlyLiveWindows) {
  const Window window = NewWindow();
  EXPECT_TRUE(IsWindow(static_cast<WindowHandle>(window)));
  EXPECT_TRUE(IsWindow(hidden_.Handle()));
  Destroy(window);
  EXPECT_FALSE(IsWindow(static_cast<WindowHandle>(window)));
  EXPECT_FALSE(IsWindow(0));
  EXPECT_FALSE(IsWindow(0x7FFFFFF0));
}

TEST_F(WindowMessages, ClassNameIsReadAfreshFromWmClass) {
  const Window window = NewWindow();
  const auto handle = static_cast<WindowHandle>(window);
  EXPECT_EQ(GetWindowClassName(handle), u"");
  std::string name = "name";
  std::string klass = "TWebMailContentForm";
  XClassHint hint{name.data(), klass.data()};
  XSetClassHint(display_, window, &hint);
  // Xlib buffers requests. The sync makes the server handle the new property before the class name
  // is read back.
  XSync(display_, False);
  EXPECT_EQ(GetWindowClassName(handle), u"TWebMailContentForm");
  // 300 characters go in and 255 come out: a long class name is cut, not refused.
  klass = std::string(300, 'C');
  hint.res_class = klass.data();
  XSetClassHint(display_, window, &hint);
  XSync(display_, False);
  EXPECT_EQ(GetWindowClassName(handle), std::u16string(255, u'C'));
  Destroy(window);
  EXPECT_EQ(GetWindowClassName(handle), u"");
}

TEST_F(WindowMessages, PostedMessageArrivesWithAllThirtyTwoBits) {
  // The top bit is set in both parameters, so a value narrowed on its way would no longer match.
  ASSERT_TRUE(PostMessage(hidden_.Handle(), 0x9D98, 0xFFFFFFFF, 0x80000000));
  // Tries at most 100 rounds and stops as soon as a message is in.
  for (int i = 0; i < 100 && received_.empty(); ++i) dispatcher_.ProcessEvents(milliseconds(100));
  ASSERT_EQ(received_.size(), 1u);
  EXPECT_EQ(received_[0].number, 0x9D98u);
  EXPECT_EQ(received_[0].wParam, 0xFFFFFFFFu);
  EXPECT_EQ(received_[0].lParam, 0x80000000u);
}

TEST_F(WindowMessages, PostingToAVanishedWindowFailsQuietly) {
  const Window window = NewWindow();
  Destroy(window);
  EXPECT_FALSE(PostMessage(static_cast<WindowHandle>(window), 1, 2, 3));
  EXPECT_FALSE(PostMessage(0, 1, 2, 3));
}

}  // namespace
}  // namespace lira
