// The leash end to end: the real lirabox under the display of scripts/with-display.sh, clicked
// through XTest, with a stand-in default browser, viewer and file manager and a local HTTP
// server. What must not happen is proved after a later event that must happen.
// GoogleTest first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>
// clang-format off
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "client/preview_client.h"
#include "platform/x_connection.h"
#include "support/desktop_sandbox.h"
#include "support/display/fake_file_manager.h"
#include "support/test_server.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
using enum BrowserAction;

constexpr char kLirabox[] = LIRABOX_PATH;
constexpr auto kTimeout = 60s;  // the engine's first start is slow on a busy machine
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr unsigned kLeftButton = 1;
constexpr unsigned kMiddleButton = 2;

// Link i of LinkPage: a block at a fixed place, so the pointer can find it.
int LinkX() { return 170; }
int LinkY(int index) { return 40 + index * 60; }

std::string LinkPage(const std::vector<std::string>& hrefs, const std::string& extra = "") {
  std::string html = "<html><body style='margin:0'>";
  for (std::size_t i = 0; i < hrefs.size(); ++i) {
    html += "<a href='" + hrefs[i] +
            "' style='position:absolute;left:20px;top:" + std::to_string(20 + i * 60) +
            "px;width:300px;height:40px;display:block;background:#ddd'>link " + std::to_string(i) +
            "</a>";
  }
  return html + extra + "</body></html>";
}

void WriteFile(const fs::path& path, const std::string& text, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << text;
  chmod(path.c_str(), mode);
}

class NavigationE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(display_, nullptr) << "needs $DISPLAY";
    ASSERT_FALSE(server_.Origin().empty());
    char pattern[] = "/tmp/lira-nav-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ / "records");
    fs::create_directories(dir_ / "downloads");
    test::SetRecordDir((dir_ / "records").string());
    // Where the engine would save downloads.
    WriteFile(fs::path(test::DesktopSandbox::Root()) / "config/user-dirs.dirs",
              "XDG_DOWNLOAD_DIR=\"" + (dir_ / "downloads").string() + "\"\n");
    parent_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, kWidth, kHeight, 0,
                                  0, 0xFFFFFF);
    XMapWindow(display_, parent_);
    XSync(display_, False);
    client_.onReport = [this](const ActionRecord& report) { reports_.push_back(report); };
  }

  void TearDown() override {
    client_.Process().Kill();
    XDestroyWindow(display_, parent_);
    XSync(display_, False);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  bool WaitFor(const std::function<bool()>& done, Clock::duration timeout = kTimeout) {
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
      if (Clock::now() > deadline) return false;
      dispatcher_.ProcessEvents(20ms);
    }
    return true;
  }

  void Start(PreviewMode mode, ActionRecord action) {
    config_.ViewMode = mode;
    config_.ParentWindow = static_cast<std::uint32_t>(parent_);
    ASSERT_TRUE(client_.Start(kLirabox, config_, action));
    ASSERT_TRUE(WaitFor([this] { return client_.PreviewWindow() != 0; }));
  }

  void ShowHtml(PreviewMode mode, const std::string& html) {
    ActionRecord action;
    action.DoAction = baDisplayHTML;
    action.DirectHTML = html;
    Start(mode, action);
  }

  void ShowAddress(PreviewMode mode, const std::string& address) {
    ActionRecord action;
    action.DoAction = baNavigate;
    action.Url = FromUtf8(address);
    Start(mode, action);
  }

  void MovePointer(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XFlush(display_);
  }

  std::size_t Count(BrowserAction code) const {
    return static_cast<std::size_t>(std::count_if(
        reports_.begin(), reports_.end(), [&](const auto& r) { return r.DoAction == code; }));
  }

  const ActionRecord* Last(BrowserAction code) const {
    for (auto report = reports_.rbegin(); report != reports_.rend(); ++report) {
      if (report->DoAction == code) return &*report;
    }
    return nullptr;
  }

  // Moves the pointer onto link `index` until the preview reports the link under it: the page
  // is shown and the link can be clicked.
  std::u16string Hover(int index) {
    std::u16string hint;
    WaitFor([&] {
      MovePointer(kWidth - 5, kHeight - 5);
      dispatcher_.ProcessEvents(100ms);
      const std::size_t before = Count(baHintStr);
      MovePointer(LinkX(), LinkY(index));
      WaitFor([&] { return Count(baHintStr) > before && !Last(baHintStr)->HintStr.empty(); }, 1s);
      if (Count(baHintStr) <= before) return false;
      hint = Last(baHintStr)->HintStr;
      return !hint.empty();
    });
    return hint;
  }

  void Click(int index, unsigned button = kLeftButton) {
    ASSERT_FALSE(Hover(index).empty()) << "link " << index << " never came under the pointer";
    PressButton(button);
  }

  void PressButton(unsigned button = kLeftButton) {
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XFlush(display_);
  }

  // Clicks link `index` and waits for the report `code` it causes.
  const ActionRecord* ClickFor(int index, BrowserAction code) {
    const std::size_t before = Count(code);
    Click(index);
    if (!WaitFor([&] { return Count(code) > before; })) return nullptr;
    return Last(code);
  }

  bool Recorded(const std::string& tag) const {
    return fs::exists(dir_ / "records" / (tag + ".args"));
  }

  std::optional<std::vector<std::string>> WaitForRecord(const std::string& tag) {
    return test::WaitForRecord((dir_ / "records").string(), tag, kTimeout);
  }

  bool NothingOpened() const {
    return !Recorded("browser") && !Recorded("xdg-open") && !Recorded("viewer") &&
           !Recorded("folder");
  }

  std::string Url(const std::string& path) const { return server_.Origin() + path; }

  XConnection connection_;
  Display* display_ = connection_.Get();
  MessageDispatcher dispatcher_{display_};
  PreviewClient client_{dispatcher_};
  ConfigRecord config_;  // the configuration lirabox was started with
  Window parent_ = 0;
  fs::path dir_;
  std::vector<ActionRecord> reports_;
  test::TestServer server_;
};

TEST_F(NavigationE2E, PreviewWebLinkOpensTheBrowserWithThatAddressAndStays) {
  const std::string address = "https://example.test/path?q=1&x=%22a%22";
  ShowHtml(PreviewMode::vmPreview, LinkPage({address, "mailto:after@example.test"}));
  Click(0);
  const auto args = WaitForRecord("browser");
  ASSERT_TRUE(args);
  EXPECT_EQ(*args, (std::vector<std::string>{"--new-tab", address}));
  // Still the mail: its next link is there and works.
  const ActionRecord* report = ClickFor(1, baMailTo);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->MailTo, u"after@example.test");
}

// The loads the client asks for are the shown content and pass, and so do the history steps.
TEST_F(NavigationE2E, ClientLoadsAndHistoryStepsPassInPreview) {
  WriteFile(dir_ / "first.html", LinkPage({"mailto:first@example.test"}));
  WriteFile(dir_ / "second.html", LinkPage({"mailto:second@example.test"}));
  ShowAddress(PreviewMode::vmPreview, (dir_ / "first.html").string());
  EXPECT_EQ(Hover(0), u"mailto:first@example.test");
  ActionRecord action;
  action.DoAction = baNavigate;
  action.Url = FromUtf8((dir_ / "second.html").string());
  ASSERT_TRUE(client_.Send(action));
  EXPECT_TRUE(WaitFor([&] { return Hover(0) == u"mailto:second@example.test"; }));
  action = {};
  action.DoAction = baPrior;
  ASSERT_TRUE(client_.Send(action));
  EXPECT_TRUE(WaitFor([&] { return Hover(0) == u"mailto:first@example.test"; }));
  action.DoAction = baNext;
  ASSERT_TRUE(client_.Send(action));
  EXPECT_TRUE(WaitFor([&] { return Hover(0) == u"mailto:second@example.test"; }));
}

TEST_F(NavigationE2E, MailToInAnyLetterCaseIsReportedCutTo260) {
  const std::string longAddress = std::string(300, 'a') + "@example.test";
  ShowHtml(PreviewMode::vmPreview,
           LinkPage({"MAILTO:Bob@Example.test?subject=Hi%20there", "mailto:" + longAddress}));
  const ActionRecord* first = ClickFor(0, baMailTo);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->MailTo, u"Bob@Example.test?subject=Hi%20there");
  const ActionRecord* second = ClickFor(1, baMailTo);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->MailTo, FromUtf8(longAddress.substr(0, 260)));
  EXPECT_TRUE(NothingOpened());
}

class ContentHostE2E : public NavigationE2E, public ::testing::WithParamInterface<PreviewMode> {};

TEST_P(ContentHostE2E, CallbackIsSplitAtTheFirstQuestionMarkAndNotDecoded) {
  ShowHtml(GetParam(),
           LinkPage({"lira-callback://lira-content.invalid/open%20item?id=a%20b?c&n=%E4%B8%AD",
                     "lira-callback://lira-content.invalid/plain"}));
  const ActionRecord* report = ClickFor(0, baCallback);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->CallbackAction, u"open%20item");
  EXPECT_EQ(report->CallbackParams, u"id=a%20b?c&n=%E4%B8%AD");
  report = ClickFor(1, baCallback);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->CallbackAction, u"plain");
  EXPECT_EQ(report->CallbackParams, u"");
}

INSTANTIATE_TEST_SUITE_P(Modes, ContentHostE2E,
                         ::testing::Values(PreviewMode::vmPreview, PreviewMode::vmWebMail),
                         [](const auto& info) {
                           return info.param == PreviewMode::vmPreview ? "Preview" : "WebMail";
                         });

// A hostile mail tries every way to call back without a click: a frame, a refresh, a
// sub-resource, a frame whose query only mentions the content host, and a redirect from a web
// page. Only the user's click reports.
TEST_F(NavigationE2E, HostilePreviewMailCallsBackOnlyOnAClick) {
  const std::string host = "//lira-content.invalid/";
  server_.ServeRedirect("/to-callback", "lira-callback:" + host + "redirect");
  server_.ServeHtml("/query", "<p>query</p>");
  const std::string extra =
      "<div style='position:absolute;left:0;top:200px'>"
      "<iframe src='lira-callback:" +
      host +
      "iframeAction?id=1'></iframe>"
      "<iframe src='" +
      Url("/query?to=" + host + "query") +
      "'></iframe>"
      "<iframe src='" +
      Url("/to-callback") +
      "'></iframe>"
      "<img src='lira-callback:" +
      host +
      "image'>"
      "<img src='http:" +
      host +
      "webimage'>"
      "<meta http-equiv='refresh' content=\"0;url=lira-callback:" +
      host +
      "refresh\">"
      "<img src='" +
      Url("/last.png") + "'></div>";
  ShowHtml(
      PreviewMode::vmPreview,
      LinkPage({"lira-callback:" + host + "click?by=user", "mailto:after@example.test"}, extra));
  ASSERT_TRUE(server_.WaitForRequest("/last.png"));
  const ActionRecord* report = ClickFor(0, baCallback);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->CallbackAction, u"click");
  ASSERT_NE(ClickFor(1, baMailTo), nullptr);
  EXPECT_EQ(Count(baCallback), 1u);
  EXPECT_TRUE(NothingOpened());
}

// Where a link of a mail leads, and how its effect shows outside.
struct LinkKind {
  const char* name;
  friend void PrintTo(const LinkKind& c, std::ostream* os) { *os << c.name; }
  std::string target;  // a link to it, or a form's action
};

// The preview holds the keyboard focus once the user clicked into a mail. A later mail then
// tries to act on keys alone: an autofocus button on Space or Enter, an autofocus field or link
// on Enter, an access key (even after a click on a blank part). Only the user's click, and a key
// on an element the user tabbed to, act.
class UserActE2E : public NavigationE2E, public ::testing::WithParamInterface<LinkKind> {
 protected:
  // Whether the target acted since the last call.
  bool Acted() {
    const std::string& target = GetParam().target;
    if (target.starts_with("https:")) {
      const bool opened = Recorded("browser");
      fs::remove(dir_ / "records" / "browser.args");
      return opened;
    }
    const auto acts = static_cast<std::size_t>(
        std::count_if(reports_.begin(), reports_.end(), [](const ActionRecord& r) {
          return r.DoAction == baCallback ||
                 (r.DoAction == baMailTo && !r.MailTo.starts_with(u"after"));
        }));
    const bool acted = acts > seenActs_;
    seenActs_ = acts;
    return acted;
  }

  // Shows a later mail, as the client does while the preview holds the focus: `element` as
  // element 0, and a link of its own as element 1, whose report shows that everything before it
  // was handled.
  void ShowNext(const std::string& element) {
    const std::string after = "mailto:after" + std::to_string(++mails_);
    ActionRecord action;
    action.DoAction = baDisplayHTML;
    action.DirectHTML =
        "<html><body style='margin:0'><div style='position:absolute;left:20px;top:20px;"
        "width:300px;height:40px'>" +
        element + "</div><a href='" + after +
        "' style='position:absolute;left:20px;top:80px;width:300px;height:40px;display:block;"
        "background:#ddd'>after</a></body></html>";
    ASSERT_TRUE(client_.Send(action));
    ASSERT_TRUE(WaitFor([&] { return Hover(1) == FromUtf8(after); })) << "the mail never came";
  }

  void Press(KeySym key, KeySym modifier = 0) {
    const KeyCode held = modifier ? XKeysymToKeycode(display_, modifier) : 0;
    if (held) XTestFakeKeyEvent(display_, held, True, CurrentTime);
    const KeyCode code = XKeysymToKeycode(display_, key);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    if (held) XTestFakeKeyEvent(display_, held, False, CurrentTime);
    XFlush(display_);
  }

  std::size_t seenActs_ = 0;
  int mails_ = 0;
};

TEST_P(UserActE2E, OnlyTheUsersClickOrAKeyOnWhatTheUserFocusedActs) {
  const std::string& target = GetParam().target;
  const std::string block = "style='display:block;width:300px;height:40px;background:#ddd'";
  // The user clicks into a first mail: from now on the preview has the keyboard.
  ShowHtml(PreviewMode::vmPreview, LinkPage({"mailto:after", "mailto:after"}));
  ASSERT_NE(ClickFor(1, baMailTo), nullptr);

  struct Hostile {
    const char* how;
    std::string element;
    KeySym key;
    KeySym modifier;
    bool clickBlankFirst;
  };
  const Hostile hostile[] = {
      {"autofocus button, Space",
       "<form action='" + target + "'><button autofocus " + block + ">go</button></form>", XK_space,
       0, false},
      {"autofocus button, Enter",
       "<form action='" + target + "'><button autofocus " + block + ">go</button></form>",
       XK_Return, 0, false},
      {"autofocus field, Enter",
       "<form action='" + target + "'><input name='q' autofocus " + block + "></form>", XK_Return,
       0, false},
      {"autofocus link, Enter", "<a href='" + target + "' autofocus " + block + ">go</a>",
       XK_Return, 0, false},
      {"access key after a click on a blank part",
       "<a href='" + target + "' accesskey='k' " + block + ">go</a>", XK_k, XK_Alt_L, true},
      {"access key", "<a href='" + target + "' accesskey='k' " + block + ">go</a>", XK_k, XK_Alt_L,
       false},
  };
  for (const Hostile& h : hostile) {
    SCOPED_TRACE(h.how);
    ShowNext(h.element);
    if (h.clickBlankFirst) {
      MovePointer(kWidth - 20, kHeight - 20);
      PressButton();
    }
    Press(h.key, h.modifier);
    Press(XK_Return);
    ASSERT_NE(ClickFor(1, baMailTo), nullptr);
    EXPECT_FALSE(Acted());
  }
  EXPECT_TRUE(NothingOpened());

  // The user tabs to the link and presses Enter.
  ShowNext("<a href='" + target + "' " + block + ">go</a>");
  Press(XK_Tab);
  Press(XK_Return);
  EXPECT_TRUE(WaitFor([&] { return Acted(); }));
  // The user clicks it.
  ShowNext("<a href='" + target + "' " + block + ">go</a>");
  Click(0);
  EXPECT_TRUE(WaitFor([&] { return Acted(); }));
}

INSTANTIATE_TEST_SUITE_P(Links, UserActE2E,
                         ::testing::Values(LinkKind{"Callback",
                                                    "lira-callback://lira-content.invalid/act"},
                                           LinkKind{"MailTo", "mailto:target@example.test"},
                                           LinkKind{"Web", "https://example.test/act"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A link's ping tells the sender that the mail was read and clicked: it is remote content, sent
// only when the client allows that. The click opens the browser either way.
class LinkPingE2E : public NavigationE2E, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(LinkPingE2E, IsSentOnlyWhenRemoteContentIsAllowed) {
  config_.RemoteContent = GetParam();
  std::string html = LinkPage({"https://example.test/act"});
  html.replace(html.find("<a "), 3, "<a ping='" + Url("/ping") + "' ");
  ShowHtml(PreviewMode::vmPreview, html);
  Click(0);
  ASSERT_TRUE(WaitForRecord("browser"));
  if (GetParam() == 0) {
    EXPECT_TRUE(server_.WaitForRequest("/ping"));
    return;
  }
  // A later mail, with remote content allowed, whose picture comes after any ping.
  config_.RemoteContent = 0;
  ActionRecord later;
  later.DoAction = baDisplayHTML;
  later.DirectHTML = "<img src='" + Url("/after.png") + "'>";
  ASSERT_TRUE(client_.Send(later, &config_));
  ASSERT_TRUE(server_.WaitForRequest("/after.png"));
  for (const std::string& request : server_.Requests()) EXPECT_FALSE(request.starts_with("/ping"));
}

INSTANTIATE_TEST_SUITE_P(RemoteContent, LinkPingE2E, ::testing::Values(0, 1, 2));

// A web page the client shows in preview mode redirects to the content host: no report.
TEST_F(NavigationE2E, PreviewRedirectToTheContentHostReportsNothing) {
  server_.ServeRedirect("/to-callback", "lira-callback://lira-content.invalid/redirect");
  WriteFile(dir_ / "mail.html", LinkPage({"mailto:after@example.test"}));
  ShowAddress(PreviewMode::vmPreview, Url("/to-callback"));
  ASSERT_TRUE(server_.WaitForRequest("/to-callback"));
  ActionRecord action;
  action.DoAction = baNavigate;
  action.Url = FromUtf8((dir_ / "mail.html").string());
  ASSERT_TRUE(client_.Send(action));
  ASSERT_NE(ClickFor(0, baMailTo), nullptr);
  EXPECT_EQ(Count(baCallback), 0u);
}

TEST_F(NavigationE2E, ExplorerLinkWithABareNameShowsTheFileBesideTheShownMail) {
  test::FakeFileManager fileManager;
  ASSERT_TRUE(fileManager.Ready());
  WriteFile(dir_ / "note one.txt", "note");
  WriteFile(dir_ / "mail.html", LinkPage({"explorer:note one.txt"}));
  ShowAddress(PreviewMode::vmPreview, (dir_ / "mail.html").string());
  Click(0);
  ASSERT_TRUE(WaitFor([&] { return !fileManager.ShownUris().empty(); }));
  EXPECT_EQ(fileManager.ShownUris(),
            std::vector<std::string>{"file://" + (dir_ / "note%20one.txt").string()});
}

TEST_F(NavigationE2E, OpenFileOpensADocumentAndNeverAProgram) {
  WriteFile(dir_ / "tool.sh", "#!/bin/sh\ntouch \"$0.ran\"\n", 0755);
  WriteFile(dir_ / "setup.exe", "MZ");
  WriteFile(dir_ / "doc.pdf", "%PDF-1.4\n%%EOF\n");
  WriteFile(dir_ / "mail.html", LinkPage({"openfile:tool.sh", "openfile:setup.exe",
                                          "mailto:after@example.test", "openfile:doc.pdf"}));
  ShowAddress(PreviewMode::vmPreview, (dir_ / "mail.html").string());
  Click(0);
  Click(1);
  ASSERT_NE(ClickFor(2, baMailTo), nullptr);
  EXPECT_FALSE(Recorded("viewer"));
  Click(3);
  const auto args = WaitForRecord("viewer");
  ASSERT_TRUE(args);
  EXPECT_EQ(*args, std::vector<std::string>{(dir_ / "doc.pdf").string()});
  EXPECT_FALSE(fs::exists(dir_ / "tool.sh.ran"));
}

TEST_F(NavigationE2E, MiddleClickOpensNothingAndABlankTargetOpensTheBrowserOnce) {
  ShowHtml(PreviewMode::vmPreview,
           LinkPage({"https://example.test/middle", "mailto:after@example.test",
                     "https://example.test/blank' target='_blank"}));
  Click(0, kMiddleButton);
  ASSERT_NE(ClickFor(1, baMailTo), nullptr);
  EXPECT_TRUE(NothingOpened());
  Click(2);
  const auto args = WaitForRecord("browser");
  ASSERT_TRUE(args);
  EXPECT_EQ(*args, (std::vector<std::string>{"--new-tab", "https://example.test/blank"}));
}

// Popup links of every scheme: only the web address reaches the browser, like the same links
// without a target.
TEST_F(NavigationE2E, BlankTargetLinksHandOnlyWebAddressesToTheBrowser) {
  WriteFile(dir_ / "doc.pdf", "%PDF-1.4\n%%EOF\n");
  WriteFile(dir_ / "mail.html",
            LinkPage({"ssh://attacker.example/' target='_blank", "openfile:doc.pdf' target='_blank",
                      "data:text/html,<p>x' target='_blank",
                      "file://" + (dir_ / "doc.pdf").string() + "' target='_blank",
                      "explorer:doc.pdf' target='_blank", "mailto:after@example.test",
                      "https://example.test/popup' target='_blank"}));
  ShowAddress(PreviewMode::vmPreview, (dir_ / "mail.html").string());
  for (int link = 0; link < 5; ++link) Click(link);
  ASSERT_NE(ClickFor(5, baMailTo), nullptr);
  EXPECT_TRUE(NothingOpened());
  Click(6);
  const auto args = WaitForRecord("browser");
  ASSERT_TRUE(args);
  EXPECT_EQ(*args, (std::vector<std::string>{"--new-tab", "https://example.test/popup"}));
}

TEST_F(NavigationE2E, WebMailNavigatesInPlaceAndShowsNoDialog) {
  server_.ServeHtml("/page1", LinkPage({"/page2"}));
  server_.ServeHtml("/page2",
                    "<script>alert('a'); var c = confirm('b'); var p = prompt('c', 'd');"
                    "new Image().src = '/after?c=' + c + '&p=' + p;</script>");
  ShowAddress(PreviewMode::vmWebMail, Url("/page1"));
  Click(0);
  // The script went on at once: each dialog was answered as dismissed without being shown.
  ASSERT_TRUE(server_.WaitForRequest("/after?c=false&p=null"));
  EXPECT_TRUE(NothingOpened());
}

TEST_F(NavigationE2E, DownloadLinksStartNoDownload) {
  server_.Serve("/file",
                {.type = "application/octet-stream", .body = "data", .attachment = "report.bin"});
  server_.ServeHtml("/page1", LinkPage({"/file", "/file2' download='x.bin", "/page2"}));
  server_.Serve("/file2", {.type = "application/octet-stream", .body = "data", .attachment = {}});
  server_.ServeHtml("/page2", "<p>next</p>");
  ShowAddress(PreviewMode::vmWebMail, Url("/page1"));
  Click(0);
  ASSERT_TRUE(server_.WaitForRequest("/file"));
  Click(1);
  Click(2);
  ASSERT_TRUE(server_.WaitForRequest("/page2"));
  EXPECT_TRUE(fs::is_empty(dir_ / "downloads"));
  EXPECT_TRUE(NothingOpened());
}

// Every way a mail could run a script or fetch one. A script that ran would request
// "/ran-<name>"; the image at the end and a later report show that the page was processed.
TEST_F(NavigationE2E, HostilePreviewMailRunsNoScriptAndRequestsNone) {
  const std::string o = server_.Origin();
  auto ping = [&](const std::string& name) {
    return "new Image().src='" + o + "/ran-" + name + "'";
  };
  server_.Serve("/object.svg", {.type = "image/svg+xml",
                                .body = "<svg xmlns='http://www.w3.org/2000/svg'><script>" +
                                        ping("object") + "</script></svg>",
                                .attachment = {}});
  server_.ServeHtml("/frame.html", "<script>" + ping("frame") + "</script>");
  const std::string extra =
      "<div style='position:absolute;left:0;top:200px'><script>" + ping("inline") + "</script>" +
      "<script src='" + o + "/s-element.js'></script>" + "<link rel='preload' as='script' href='" +
      o + "/s-preload.js'>" + "<link rel='modulepreload' href='" + o + "/s-module.js'>" +
      "<img src='" + o + "/missing.png' onerror=\"" + ping("onerror") + "\">" + "<svg onload=\"" +
      ping("svg-onload") + "\"><script href='" + o + "/s-svg.js'></script><script>" + ping("svg") +
      "</script></svg>" + "<iframe srcdoc=\"<script src='" + o + "/s-srcdoc.js'></script><script>" +
      ping("srcdoc") + "</script>\"></iframe>" + "<iframe src=\"javascript:" + ping("jsframe") +
      "\"></iframe>" + "<iframe src='" + o + "/frame.html'></iframe>" +
      "<iframe src='https://example.test/frame'></iframe>" + "<object data='" + o +
      "/object.svg' type='image/svg+xml'></object>" + "<embed src='" + o +
      "/object.svg' type='image/svg+xml'>" +
      "<meta http-equiv='refresh' content=\"0;url=javascript:" + ping("meta") + "\">" +
      "<div onmouseover=\"" + ping("hover") +
      "\" style='position:absolute;left:400px;top:20px;"
      "width:300px;height:300px'></div>" +
      "<img src='" + o + "/last.png'></div>";
  ShowHtml(PreviewMode::vmPreview,
           LinkPage({"mailto:after@example.test", "javascript:" + ping("jslink")}, extra));
  ASSERT_FALSE(Hover(0).empty());
  MovePointer(LinkX(), LinkY(1));
  PressButton();
  MovePointer(550, 170);
  ASSERT_TRUE(server_.WaitForRequest("/last.png"));
  ASSERT_NE(ClickFor(0, baMailTo), nullptr);
  for (const std::string& request : server_.Requests()) {
    EXPECT_FALSE(request.starts_with("/ran-")) << "a script ran: " << request;
    EXPECT_FALSE(request.ends_with(".js")) << "a script was requested: " << request;
    EXPECT_NE(request, "/frame.html") << "a frame loaded";
  }
  EXPECT_TRUE(NothingOpened());
}

}  // namespace
}  // namespace lira
