// A mail's remote content stays out until the client allows it: a local web server and a name
// resolver preloaded into lirabox and its engine see no request and no look-up while the mail
// is blocked, the client hears of it once, and everything loads once it is allowed.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "parentlink/ipc_message.h"
#include "parentlink/wire/message_document.h"
#include "platform/window_calls.h"
#include "support/display/preview_fixture.h"
#include "support/display/screen.h"
#include "support/temp_folder.h"
#include "support/test_server.h"
#include "textutil/encoding.h"

namespace lira::test {
namespace {

using enum BrowserAction;

constexpr std::chrono::seconds kLoadTimeout{60};
constexpr char kSentinelHost[] = "sentinel";

// A mail with one kind of remote content. "{H}" stands for the case's own host, so every look-up
// and request names the case it comes from.
struct RemoteCase {
  const char* name;
  const char* html;
  // What the server sees once the mail is allowed; empty for hints that make no request.
  std::vector<std::string> paths;
};

void PrintTo(const RemoteCase& c, std::ostream* out) { *out << c.name; }

const RemoteCase kCases[] = {
    {"img", R"x(<img src="{H}/img.png">)x", {"/img.png"}},
    {"srcset", R"x(<img srcset="{H}/srcset.png 1x">)x", {"/srcset.png"}},
    {"picture",
     R"x(<picture><source srcset="{H}/source.png"><img alt="p"></picture>)x",
     {"/source.png"}},
    {"input_image", R"x(<input type="image" src="{H}/input.png">)x", {"/input.png"}},
    {"background_attribute",
     R"x(<table background="{H}/table.png"><tr><td>t</td></tr></table>)x",
     {"/table.png"}},
    {"video_poster",
     R"x(<video poster="{H}/poster.png" preload="none"></video>)x",
     {"/poster.png"}},
    {"style_sheet", R"x(<link rel="stylesheet" href="{H}/sheet.css"><p>s</p>)x", {"/sheet.css"}},
    {"import", R"x(<style>@import url("{H}/import.css");</style><p>i</p>)x", {"/import.css"}},
    {"style_attribute",
     R"x(<div style="background-image:url('{H}/attr.png');width:20px;height:20px"></div>)x",
     {"/attr.png"}},
    {"sheet_background",
     R"x(<style>.b{background:url('{H}/sheet-bg.png');width:20px;height:20px}</style>)x"
     R"x(<div class="b"></div>)x",
     {"/sheet-bg.png"}},
    {"font",
     R"x(<style>@font-face{font-family:Remote;src:url('{H}/font.woff')}p{font-family:Remote}</style>)x"
     R"x(<p>font</p>)x",
     {"/font.woff"}},
    {"cursor",
     R"x(<div style="cursor:url('{H}/cursor.png'),auto;height:20px">c</div>)x",
     {"/cursor.png"}},
    {"list_image",
     R"x(<ul style="list-style-image:url('{H}/list.png')"><li>l</li></ul>)x",
     {"/list.png"}},
    {"mask",
     R"x(<div style="mask-image:url('{H}/mask.png');-webkit-mask-image:url('{H}/mask.png');)x"
     R"x(width:20px;height:20px;background:red"></div>)x",
     {"/mask.png"}},
    {"border_image",
     R"x(<div style="border:8px solid;border-image:url('{H}/border.png') 8 round">b</div>)x",
     {"/border.png"}},
    {"svg_image",
     R"x(<svg width="20" height="20"><image href="{H}/svg-image.png" width="20" height="20"/></svg>)x",
     {"/svg-image.png"}},
    // The engine never fetches a use reference of another origin, allowed or not.
    {"svg_use", R"x(<svg width="20" height="20"><use href="{H}/use.svg#a"/></svg>)x", {}},
    {"audio", R"x(<audio src="{H}/audio.ogg" preload="auto"></audio>)x", {"/audio.ogg"}},
    {"video", R"x(<video src="{H}/video.webm" preload="auto"></video>)x", {"/video.webm"}},
    {"object", R"x(<object data="{H}/object.png" type="image/png"></object>)x", {"/object.png"}},
    {"embed", R"x(<embed src="{H}/embed.png" type="image/png">)x", {"/embed.png"}},
    // Frames are navigations: the leash keeps a preview's frames to the shown content anyway.
    {"frame", R"x(<iframe src="{H}/frame.html"></iframe>)x", {}},
    {"prefetch", R"x(<link rel="prefetch" href="{H}/prefetch.css">)x", {}},
    {"preload", R"x(<link rel="preload" href="{H}/preload.css" as="style">)x", {"/preload.css"}},
    {"dns_prefetch", R"x(<link rel="dns-prefetch" href="{H}/">)x", {}},
    {"preconnect", R"x(<link rel="preconnect" href="{H}/">)x", {}},
};

std::string Replaced(std::string text, const std::string& host) {
  for (std::size_t at = text.find("{H}"); at != std::string::npos;
       at = text.find("{H}", at + host.size())) {
    text.replace(at, 3, host);
  }
  return text;
}

std::string MailOf(const std::string& body) { return "<html><body>" + body + "</body></html>"; }

// Every case in one mail, each under its own path.
RemoteCase AllKinds() {
  static std::string html;
  static std::vector<std::string> paths;
  if (html.empty()) {
    for (const RemoteCase& c : kCases) {
      html += Replaced(c.html, std::string("{H}") + "/" + c.name);
      for (const std::string& path : c.paths) paths.push_back("/" + std::string(c.name) + path);
    }
  }
  return {"all", html.c_str(), paths};
}

class RemoteContentTest : public PreviewFixture {
 protected:
  void SetUp() override {
    PreviewFixture::SetUp();
    lookups_ = folder_.Path() + "/lookups";
    // Inherited by lirabox and by the engine's processes it starts.
    setenv("LD_PRELOAD", FAKE_RESOLVER_PATH, 1);
    setenv("LIRA_FAKE_RESOLVER_LOG", lookups_.c_str(), 1);
    parent_ = NewParent(400, 300);
  }

  void TearDown() override {
    unsetenv("LD_PRELOAD");
    unsetenv("LIRA_FAKE_RESOLVER_LOG");
    PreviewFixture::TearDown();
  }

  std::string Host(const std::string& name) const {
    return "http://" + name +
           ".lira-test:" + server_.Origin().substr(server_.Origin().rfind(':') + 1);
  }
  std::string HtmlOf(const RemoteCase& c) const { return MailOf(Replaced(c.html, Host("mail"))); }

  ConfigRecord Config(int remoteContent, PreviewMode mode = PreviewMode::vmPreview) const {
    ConfigRecord config = PreviewConfig();
    config.ViewMode = mode;
    config.RemoteContent = remoteContent;
    return config;
  }

  void Start(int remoteContent, PreviewMode mode = PreviewMode::vmPreview) {
    ASSERT_NE(StartShown(Config(remoteContent, mode), Action(baNone)), 0u);
  }
  void Show(const std::string& html, int remoteContent) {
    const ConfigRecord config = Config(remoteContent);
    ASSERT_TRUE(client_.Send(ShowHtml(FromUtf8(html)), &config));
  }
  // As a client that knows nothing of RemoteContent writes it.
  void ShowAsOldClient(const std::string& html) {
    const ConfigRecord config = Config(0);
    std::u16string text = *WriteMessageDocument(ShowHtml(FromUtf8(html)), &config);
    const std::u16string attribute = u" RemoteContent=\"0\"";
    const auto at = text.find(attribute);
    ASSERT_NE(at, std::u16string::npos);
    text.erase(at, attribute.size());
    const std::int32_t id = IpcMessageSender::SendText(client_.ReportWindow(), text);
    ASSERT_TRUE(PostMessage(client_.PreviewWindow(), CM_IPC_MESSAGE, IPC_TAG_ACTION,
                            static_cast<std::uint32_t>(id)));
  }

  // Shows a mail that loads one image with everything allowed and waits for its request: what
  // the mails before it asked of the network has arrived by then.
  void Settle() {
    Show(MailOf("<img src=\"" + Host(kSentinelHost) + "/sentinel.png\">"), 0);
    ASSERT_TRUE(server_.WaitForRequest("/sentinel.png", kLoadTimeout));
  }
  // Requests and look-ups other than the sentinel's.
  std::vector<std::string> Requests() const {
    std::vector<std::string> seen = server_.Requests();
    std::erase(seen, "/sentinel.png");
    return seen;
  }
  std::vector<std::string> Lookups() const {
    std::vector<std::string> names;
    std::ifstream file(lookups_);
    for (std::string line; std::getline(file, line);) {
      if (line != std::string(kSentinelHost) + ".lira-test") names.push_back(line);
    }
    return names;
  }
  std::vector<const ActionRecord*> BlockedReports() const {
    std::vector<const ActionRecord*> found;
    for (const ActionRecord& report : reports_) {
      if (report.DoAction == baRemoteContentBlocked) found.push_back(&report);
    }
    return found;
  }
  // Waits for all of them at once, then names those that never came.
  void ExpectEveryPathRequested(const std::vector<std::string>& paths) {
    const auto missing = [&] {
      const std::vector<std::string> seen = server_.Requests();
      std::vector<std::string> absent;
      for (const std::string& path : paths) {
        if (std::find(seen.begin(), seen.end(), path) == seen.end()) absent.push_back(path);
      }
      return absent;
    };
    WaitFor([&] { return missing().empty(); }, kLoadTimeout);
    EXPECT_EQ(missing(), std::vector<std::string>{}) << "never loaded";
  }

  TempFolder folder_;
  TestServer server_;
  std::string lookups_;
};

class RemoteKindTest : public RemoteContentTest,
                       public ::testing::WithParamInterface<RemoteCase> {};

TEST_P(RemoteKindTest, StaysOutUntilAllowed) {
  const RemoteCase& kind = GetParam();
  const std::string html = HtmlOf(kind);
  Start(2);
  Show(html, 2);
  const bool requests = !kind.paths.empty();
  if (requests) {
    ASSERT_TRUE(WaitFor([this] { return !BlockedReports().empty(); }, kLoadTimeout))
        << "no report of blocked content";
  }
  Settle();
  EXPECT_EQ(Requests(), std::vector<std::string>{}) << "the network saw the blocked mail";
  EXPECT_EQ(Lookups(), std::vector<std::string>{}) << "names of the blocked mail were looked up";
  if (requests) {
    ASSERT_EQ(BlockedReports().size(), 1u);
    EXPECT_EQ(ToUtf8(BlockedReports()[0]->Url), Host("mail") + kind.paths[0]);
  } else {
    EXPECT_TRUE(BlockedReports().empty());
  }

  // The client allows the mail.
  Show(html, 0);
  ExpectEveryPathRequested(kind.paths);
  Settle();
  EXPECT_EQ(BlockedReports().size(), requests ? 1u : 0u) << "an allowed mail is not reported";
  CloseAndExpectExit();
}

INSTANTIATE_TEST_SUITE_P(Kinds, RemoteKindTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteContentTest, AMailWithEveryKindIsReportedOnceNamingItsFirstAddress) {
  const RemoteCase all = AllKinds();
  Start(2);
  Show(HtmlOf(all), 2);
  ASSERT_TRUE(WaitFor([this] { return !BlockedReports().empty(); }, kLoadTimeout));
  Settle();
  EXPECT_EQ(Requests(), std::vector<std::string>{});
  EXPECT_EQ(Lookups(), std::vector<std::string>{});
  ASSERT_EQ(BlockedReports().size(), 1u);
  // The first element of the mail that requests anything.
  EXPECT_EQ(ToUtf8(BlockedReports()[0]->Url), Host("mail") + all.paths[0]);
  Show(HtmlOf(all), 0);
  ExpectEveryPathRequested(all.paths);
  CloseAndExpectExit();
}

// RemoteContent 0, the attribute left out and web-mail mode load everything and report nothing
// new.
struct LoadingCase {
  const char* name;
  int remoteContent;  // -1: the attribute left out
  PreviewMode mode;
};

void PrintTo(const LoadingCase& c, std::ostream* out) { *out << c.name; }

class RemoteLoadingTest : public RemoteContentTest,
                          public ::testing::WithParamInterface<LoadingCase> {};

TEST_P(RemoteLoadingTest, LoadsEverythingAsBefore) {
  const RemoteCase all = AllKinds();
  const LoadingCase& loading = GetParam();
  Start(std::max(loading.remoteContent, 0), loading.mode);
  if (loading.remoteContent < 0) {
    ShowAsOldClient(HtmlOf(all));
  } else {
    const ConfigRecord config = Config(loading.remoteContent, loading.mode);
    ASSERT_TRUE(client_.Send(ShowHtml(FromUtf8(HtmlOf(all))), &config));
  }
  ExpectEveryPathRequested(all.paths);
  Settle();
  EXPECT_TRUE(BlockedReports().empty());
  for (const ActionRecord& report : reports_) EXPECT_TRUE(report.Url.empty());
  CloseAndExpectExit();
}

INSTANTIATE_TEST_SUITE_P(Settings, RemoteLoadingTest,
                         ::testing::Values(LoadingCase{"Zero", 0, PreviewMode::vmPreview},
                                           LoadingCase{"Absent", -1, PreviewMode::vmPreview},
                                           LoadingCase{"WebMailBlocksNothing", 2,
                                                       PreviewMode::vmWebMail}),
                         [](const auto& info) { return std::string(info.param.name); });

// A user holding the arrow key in the message list: each mail shown is reported at most once,
// and the last one is.
TEST_F(RemoteContentTest, ABurstReportsAtMostOncePerMailAndTheLastOne) {
  constexpr int kMails = 12;
  Start(2);
  for (int i = 0; i < kMails; ++i) {
    Show(MailOf("<img src=\"" + Host("mail") + "/burst/" + std::to_string(i) + ".png\">"), 2);
  }
  const std::string last = Host("mail") + "/burst/" + std::to_string(kMails - 1) + ".png";
  ASSERT_TRUE(WaitFor(
      [&] {
        const auto found = BlockedReports();
        return !found.empty() && ToUtf8(found.back()->Url) == last;
      },
      kLoadTimeout));
  Settle();
  std::vector<std::u16string> named;
  for (const ActionRecord* report : BlockedReports()) named.push_back(report->Url);
  std::sort(named.begin(), named.end());
  EXPECT_EQ(std::adjacent_find(named.begin(), named.end()), named.end()) << "a mail twice";
  EXPECT_LE(named.size(), static_cast<std::size_t>(kMails));
  EXPECT_EQ(Requests(), std::vector<std::string>{});
  CloseAndExpectExit();
}

TEST_F(RemoteContentTest, DataImagesShowWhileBlocked) {
  constexpr std::uint32_t kGreen = 0x00c000;
  Start(2);
  Show(MailOf("<img src=\"data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg' "
              "width='200' height='200'><rect width='200' height='200' fill='%2300c000'/>"
              "</svg>\"><img src=\"" +
              Host("mail") + "/pixel.png\">"),
       2);
  ASSERT_TRUE(WaitFor([this] { return !BlockedReports().empty(); }, kLoadTimeout));
  EXPECT_TRUE(
      WaitFor([&] { return Snapshot(display_, parent_).Count(kGreen) > 150 * 150; }, kLoadTimeout))
      << "the data: image is not on the screen";
  EXPECT_TRUE(server_.Requests().empty());
  CloseAndExpectExit();
}

}  // namespace
}  // namespace lira::test
