// The preview's context menu and translation in the real lirabox, driven by the client's side,
// by XTest input and a stand-in web browser, under the display of scripts/with-display.sh.
// GoogleTest first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>
// clang-format off
#include <X11/keysym.h>
#include <glib.h>
// clang-format on

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "client/preview_client.h"
#include "image_server.h"
#include "platform/x_connection.h"
#include "support/desktop_sandbox.h"
#include "support/display/screen_input.h"
#include "support/temp_folder.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Lines = std::vector<std::string>;

constexpr char kLirabox[] = LIRABOX_PATH;
constexpr auto kStartTimeout = 60s;  // the engine's first start is slow on a busy machine
constexpr auto kEventTimeout = 30s;
constexpr char16_t kTranslationUrl[] = u"https://translate.example/?sl=auto&q=%s";
constexpr char kTranslationPrefix[] = "https://translate.example/?sl=auto&q=";
constexpr char kLink[] = "https://example.com/mail";

// Where things are on the test page (body without margin, 40 px text).
constexpr int kWordX = 30, kWordY = 30;     // "Hello"
constexpr int kLinkX = 30, kLinkY = 90;     // the link
constexpr int kImageX = 50, kImageY = 170;  // the image

std::string Png() {
  gsize length = 0;
  guchar* bytes = g_base64_decode(
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5Erk"
      "Jggg==",
      &length);
  std::string png(reinterpret_cast<const char*>(bytes), length);
  g_free(bytes);
  return png;
}

std::u16string TestPage(const std::string& imageUrl) {
  const std::string html =
      "<body style='margin:0;font:40px sans-serif'>"
      "<p style='margin:0;height:60px'>Hello world</p>"
      "<a href='" +
      std::string(kLink) +
      "' style='display:block;height:60px'>link</a>"
      "<img src='" +
      imageUrl + "' style='display:block;width:100px;height:100px'></body>";
  return std::u16string(html.begin(), html.end());
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PreviewMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(display_, nullptr) << "needs $DISPLAY";
    test::SetRecordDir(records_.Path());
    setenv("LIRABOX_MENU_LOG", menuLog_.c_str(), 1);
    parent_ =
        XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 600, 400, 0, 0, 0xFFFFFF);
    XMapWindow(display_, parent_);
    XSync(display_, False);
    client_.onReport = [this](const ActionRecord& report) { reports_.push_back(report); };
  }

  void TearDown() override {
    client_.Process().Kill();
    unsetenv("LIRABOX_SAVE_AS_ANSWER");
  }

  bool WaitFor(const std::function<bool()>& done, Clock::duration timeout = kEventTimeout) {
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
      if (Clock::now() > deadline) return false;
      dispatcher_.ProcessEvents(50ms);
    }
    return true;
  }

  static ConfigRecord Config(std::u16string translationUrl = kTranslationUrl) {
    ConfigRecord config;
    config.ViewMode = PreviewMode::vmPreview;
    config.TranslationURL = std::move(translationUrl);
    return config;
  }

  static ActionRecord Action(BrowserAction code, std::u16string text = {}) {
    ActionRecord action;
    action.DoAction = code;
    if (code == BrowserAction::baDisplayHTML) action.DirectHTML = ToUtf8(text);
    if (code == BrowserAction::baNavigate) action.Url = std::move(text);
    return action;
  }

  // Starts the preview in our window with the first action; true once it has reported.
  bool Start(const ActionRecord& first, ConfigRecord config = Config()) {
    config.ParentWindow = static_cast<std::uint32_t>(parent_);
    return client_.Start(kLirabox, config, first) &&
           WaitFor([this] { return client_.PreviewWindow() != 0; }, kStartTimeout);
  }

  // Starts the preview on the test page and waits until its link answers the pointer.
  bool StartOnTestPage(const std::string& imageUrl) {
    if (!Start(Action(BrowserAction::baDisplayHTML, TestPage(imageUrl)))) return false;
    bool onLink = false;
    return WaitFor(
        [&] {
          onLink = !onLink;
          PointAt(onLink ? kLinkX : kLinkX + 250, kLinkY);
          return !reports_.empty() && reports_.back().DoAction == BrowserAction::baHintStr &&
                 reports_.back().HintStr == FromAscii(kLink);
        },
        kStartTimeout);
  }

  static std::u16string FromAscii(const std::string& s) { return {s.begin(), s.end()}; }

  // Moves the pointer to a place on the page, given in CSS pixels.
  void PointAt(int x, int y) { input_.MoveTo(parent_, x * scale_, y * scale_); }

  // Right-clicks at x, y and returns the menu that opened, as lirabox built it.
  Lines OpenMenuAt(int x, int y) {
    std::ofstream(menuLog_, std::ios::trunc);
    PointAt(x, y);
    input_.Click(3);
    std::string log;
    if (!WaitFor([&] {
          log = ReadFile(menuLog_);
          return log.ends_with("\n\n") && input_.PopupMenuShown();
        })) {
      return {};
    }
    Lines items;
    std::size_t start = 0;
    for (std::size_t end = log.find('\n'); end != start; end = log.find('\n', start)) {
      items.push_back(log.substr(start, end - start));
      start = end + 1;
    }
    return items;
  }

  // The menu on the image, once the image has arrived: until then the place is no image.
  Lines OpenImageMenu() {
    Lines menu;
    WaitFor([&] {
      menu = OpenMenuAt(kImageX, kImageY);
      if (menu.size() == 3) return true;
      input_.Key(XK_Escape);
      return false;
    });
    return menu;
  }

  // Picks the menu's item at `position` (from 1) with the keyboard.
  bool Pick(int position) {
    for (int i = 0; i < position; ++i) input_.Key(XK_Down);
    input_.Key(XK_Return);
    return WaitFor([this] { return !input_.PopupMenuShown(); });
  }

  std::optional<std::string> TranslationOpened() {
    auto args = test::WaitForRecord(records_.Path(), "browser", kEventTimeout);
    std::filesystem::remove(records_.Path() + "/browser.args");
    if (!args || args->size() != 2 || (*args)[0] != "--new-tab") return std::nullopt;
    return (*args)[1];
  }

  bool NothingOpened() const { return std::filesystem::is_empty(records_.Path()); }

  // Sends the action, then waits for the answer to a selection request sent after it, which
  // comes only once everything the action asked of the web process has been answered.
  bool SendAndSettle(const ActionRecord& action, const ConfigRecord* config = nullptr) {
    const std::size_t before = reports_.size();
    return client_.Send(action, config) && client_.Send(Action(BrowserAction::baGetSelectedHtml)) &&
           WaitFor([&] {
             for (std::size_t i = before; i < reports_.size(); ++i) {
               if (reports_[i].DoAction == BrowserAction::baGetSelectedHtml) return true;
             }
             return false;
           });
  }

  test::TempFolder records_;
  test::TempFolder files_;
  std::string menuLog_ = files_.Path() + "/menu.log";
  XConnection connection_;
  XConnection clipboardConnection_;
  Display* display_ = connection_.Get();
  test::ScreenInput input_{display_, clipboardConnection_.Get()};
  MessageDispatcher dispatcher_{display_};
  PreviewClient client_{dispatcher_};
  Window parent_ = 0;
  std::vector<ActionRecord> reports_;
  int scale_ = 1;  // of the desktop, GDK_SCALE
};

TEST_F(PreviewMenu, TranslationWithoutSelectionTakesTheWholeMail) {
  ASSERT_TRUE(StartOnTestPage("about:blank"));
  ASSERT_TRUE(client_.Send(Action(BrowserAction::baTranslation)));
  const auto opened = TranslationOpened();
  ASSERT_TRUE(opened);
  EXPECT_TRUE(opened->starts_with(kTranslationPrefix)) << *opened;
  EXPECT_NE(opened->find("Hello%20world"), std::string::npos) << *opened;
  EXPECT_NE(opened->find("link"), std::string::npos) << *opened;
}

TEST_F(PreviewMenu, TranslationTakesTheSelectedWord) {
  ASSERT_TRUE(StartOnTestPage("about:blank"));
  PointAt(kWordX, kWordY);
  input_.Click(1, 2);
  // The engine passes the clicks on to the page in its own time.
  ASSERT_TRUE(WaitFor([this] {
    return SendAndSettle(Action(BrowserAction::baGetSelectedHtml)) &&
           reports_.back().SelectedHtml == u"Hello";
  }));

  // The client's command asks the web process for the selection.
  ASSERT_TRUE(client_.Send(Action(BrowserAction::baTranslation)));
  EXPECT_EQ(TranslationOpened(), std::string(kTranslationPrefix) + "Hello");

  // The menu on the selection carries it from the web process.
  EXPECT_EQ(OpenMenuAt(kWordX, kWordY),
            (Lines{"113 Copy", "26503 Translaction...", "-", "132 View Source..."}));
  ASSERT_TRUE(Pick(2));
  EXPECT_EQ(TranslationOpened(), std::string(kTranslationPrefix) + "Hello");

  // "Copy" is the engine's own copy of the selection.
  ASSERT_FALSE(OpenMenuAt(kWordX, kWordY).empty());
  ASSERT_TRUE(Pick(1));
  EXPECT_TRUE(WaitFor([&] { return input_.ClipboardText() == "Hello"; }));
}

TEST_F(PreviewMenu, CopyLinkPutsTheAddressOnTheClipboard) {
  ASSERT_TRUE(StartOnTestPage("about:blank"));
  EXPECT_EQ(OpenMenuAt(kLinkX, kLinkY), (Lines{"26501 Copy Link", "-", "132 View Source..."}));
  ASSERT_TRUE(Pick(1));
  std::optional<std::string> text;
  EXPECT_TRUE(WaitFor([&] { return (text = input_.ClipboardText()) == kLink; }))
      << text.value_or("");
}

TEST_F(PreviewMenu, EmptySpaceOffersOnlyTheSourceInAWindowOfItsOwn) {
  ASSERT_TRUE(StartOnTestPage("about:blank"));
  EXPECT_EQ(OpenMenuAt(400, 350), (Lines{"132 View Source..."}));
  ASSERT_TRUE(Pick(1));
  EXPECT_TRUE(WaitFor([this] { return input_.WindowShown("View Source - about:blank"); }));
}

TEST_F(PreviewMenu, SaveAsWritesTheImageIntoTheChosenFile) {
  const std::string png = Png();
  test::ImageServer server(png);
  const std::string target = files_.Path() + "/saved.png";
  setenv("LIRABOX_SAVE_AS_ANSWER", target.c_str(), 1);
  ASSERT_TRUE(StartOnTestPage(server.Origin() + "/img/pic.png"));

  EXPECT_EQ(OpenImageMenu(), (Lines{"26502 Save As...", "-", "132 View Source..."}));
  ASSERT_TRUE(Pick(1));
  EXPECT_TRUE(WaitFor([&] { return ReadFile(target) == png; }));
}

TEST_F(PreviewMenu, AFailedDownloadKeepsTheFileAndThePreviewServesOn) {
  const std::string png = Png();
  test::ImageServer server(png);
  const std::string target = files_.Path() + "/kept.png";
  std::ofstream(target) << "old";
  setenv("LIRABOX_SAVE_AS_ANSWER", target.c_str(), 1);
  // The image is shown once; the download of it then finds nothing.
  ASSERT_TRUE(StartOnTestPage(server.Origin() + "/once/pic.png"));
  ASSERT_FALSE(OpenImageMenu().empty());
  ASSERT_TRUE(Pick(1));
  EXPECT_TRUE(WaitFor([&] { return server.Answered("/once/pic.png") == 2; }));
  EXPECT_TRUE(SendAndSettle(Action(BrowserAction::baTranslation)));
  EXPECT_TRUE(TranslationOpened());
  EXPECT_EQ(ReadFile(target), "old");
}

// On a scaled desktop the engine gets the pointer's place in its own pixels: the menu opens for
// what is under the pointer, and a double click selects the word under it.
class ScaledPreviewMenu : public PreviewMenu, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    scale_ = GetParam();
    setenv("GDK_SCALE", std::to_string(scale_).c_str(), 1);
    PreviewMenu::SetUp();
  }
  void TearDown() override {
    PreviewMenu::TearDown();
    unsetenv("GDK_SCALE");
  }
};

TEST_P(ScaledPreviewMenu, MenuAndSelectionFollowThePointer) {
  ASSERT_TRUE(StartOnTestPage("about:blank"));
  EXPECT_EQ(OpenMenuAt(kLinkX, kLinkY), (Lines{"26501 Copy Link", "-", "132 View Source..."}));
  // The menu opens at the pointer, a pixel or two aside at most.
  int pointerX = 0;
  int pointerY = 0;
  Window child = 0;
  XTranslateCoordinates(display_, parent_, DefaultRootWindow(display_), kLinkX * scale_,
                        kLinkY * scale_, &pointerX, &pointerY, &child);
  const auto menu = input_.PopupMenuPlace();
  ASSERT_TRUE(menu);
  EXPECT_LE(std::abs(menu->x - pointerX), 2 * scale_) << menu->x << " for " << pointerX;
  EXPECT_LE(std::abs(menu->y - pointerY), 2 * scale_) << menu->y << " for " << pointerY;
  input_.Key(XK_Escape);
  ASSERT_TRUE(WaitFor([this] { return !input_.PopupMenuShown(); }));
  PointAt(kWordX, kWordY);
  input_.Click(1, 2);
  EXPECT_TRUE(WaitFor([this] {
    return SendAndSettle(Action(BrowserAction::baGetSelectedHtml)) &&
           reports_.back().SelectedHtml == u"Hello";
  }));
}

INSTANTIATE_TEST_SUITE_P(Desktop, ScaledPreviewMenu, testing::Values(1, 2),
                         [](const auto& info) { return "Scale" + std::to_string(info.param); });

// Each case in a preview of its own whose content stays put: the web process may answer a
// request after a later load, and the answer then stands for what is shown by that time.
struct Untranslatable {
  const char* name;
  std::u16string pattern;
  std::u16string html;    // shown first; nothing shown when empty
  bool fileGone = false;  // shows a file instead and removes it
};

void PrintTo(const Untranslatable& c, std::ostream* os) { *os << c.name; }

class NothingToTranslate : public PreviewMenu,
                           public testing::WithParamInterface<Untranslatable> {};

TEST_P(NothingToTranslate, OpensNothingAndThePreviewServesOn) {
  const Untranslatable& c = GetParam();
  ActionRecord first = Action(BrowserAction::baGetSelectedHtml);
  std::string mail;
  if (c.fileGone) {
    mail = files_.Write("mail.html", "<p>Gone</p>");
    first = Action(BrowserAction::baNavigate, FromAscii(mail));
  } else if (!c.html.empty()) {
    first = Action(BrowserAction::baDisplayHTML, c.html);
  }
  ASSERT_TRUE(Start(first, Config(c.pattern)));
  if (c.fileGone) std::filesystem::remove(mail);
  EXPECT_TRUE(SendAndSettle(Action(BrowserAction::baTranslation)));
  EXPECT_TRUE(NothingOpened());

  const ConfigRecord good = Config();
  EXPECT_TRUE(client_.Send(Action(BrowserAction::baDisplayHTML, u"<p>Fine</p>"), &good));
  EXPECT_TRUE(client_.Send(Action(BrowserAction::baTranslation)));
  EXPECT_EQ(TranslationOpened(), std::string(kTranslationPrefix) + "Fine");
}

INSTANTIATE_TEST_SUITE_P(
    PreviewMenu, NothingToTranslate,
    testing::Values(Untranslatable{"NothingShown", kTranslationUrl, u""},
                    Untranslatable{"StrayPercentInPattern",
                                   u"https://translate.example/?q=%s&match=100%", u"<p>Hello</p>"},
                    Untranslatable{"HtmlWithoutText", kTranslationUrl, u"<p><br></p>"},
                    Untranslatable{"ShownFileGone", kTranslationUrl, u"", true}),
    [](const testing::TestParamInfo<Untranslatable>& info) { return info.param.name; });

}  // namespace
}  // namespace lira
