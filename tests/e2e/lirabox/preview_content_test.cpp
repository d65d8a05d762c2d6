// The client's commands and the content they show, end to end: what is on the screen, what the
// preview reports and what it writes.
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/display/preview_fixture.h"
#include "support/display/screen.h"
#include "support/temp_folder.h"
#include "textutil/encoding.h"
#include "xdnd_source.h"

namespace lira::test {
namespace {

using namespace std::chrono_literals;
using enum BrowserAction;

constexpr auto kShowTimeout = 30s;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kYellow = 0xFFFF00;
constexpr std::uint32_t kWhite = 0xFFFFFF;

std::u16string Block(const char16_t* colour, int width, int height, const char16_t* id = u"block") {
  return u"<div id='" + std::u16string(id) + u"' style='background:" + colour + u";width:" +
         FromUtf8(std::to_string(width)) + u"px;height:" + FromUtf8(std::to_string(height)) +
         u"px'></div>";
}

std::u16string Page(const std::u16string& body) {
  return u"<!DOCTYPE html><html><head><meta charset='utf-8'></head>"
         u"<body style='margin:0;background:#fff'>" +
         body + u"</body></html>";
}

std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> HtmlFilesIn(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".html") files.push_back(entry.path().string());
  }
  return files;
}

class PreviewContent : public PreviewFixture {
 protected:
  void ExpectRefreshLoadsAPrivateCopyIn(const std::string& temp);

  // Waits until the client's window shows a block of `colour` of the size given.
  bool WaitForBlock(std::uint32_t colour, int width, int height) {
    return WaitFor(
        [&] {
          const Snapshot screen(display_, parent_);
          return screen.WidestRun(colour) == width && screen.TallestRun(colour) == height;
        },
        kShowTimeout);
  }

  bool WaitForOnly(std::uint32_t colour) {
    return WaitFor(
        [&] {
          const Snapshot screen(display_, parent_);
          return !screen.Empty() && screen.Count(colour) == screen.Width() * screen.Height();
        },
        kShowTimeout);
  }

  // The selection as the render process reads it, once.
  std::u16string Selection() {
    const std::size_t before = reports_.size();
    client_.Send(Action(baGetSelectedHtml));
    WaitFor(
        [&] {
          for (std::size_t i = before; i < reports_.size(); ++i) {
            if (reports_[i].DoAction == baGetSelectedHtml) return true;
          }
          return false;
        },
        kShowTimeout);
    const auto* answer = LastReport(baGetSelectedHtml);
    return answer != nullptr ? answer->SelectedHtml : u"<no answer>";
  }

  std::vector<std::u16string> Callbacks() const {
    std::vector<std::u16string> calls;
    for (const auto& report : reports_) {
      if (report.DoAction == baCallback) {
        calls.push_back(report.CallbackAction + u"?" + report.CallbackParams);
      }
    }
    return calls;
  }

  TempFolder files_;
};

TEST_F(PreviewContent, HtmlOfTheStartMessageAndOfLaterMessagesIsShown) {
  const Window form = StartShown(PreviewConfig(), ShowHtml(Page(Block(u"#ff0000", 300, 200))));
  ASSERT_NE(form, 0u);
  EXPECT_TRUE(WaitForBlock(kRed, 300, 200));

  ASSERT_TRUE(client_.Send(
      ShowHtml(Page(Block(u"#00ff00", 240, 120) + u"<p>Gr\u00fc\u00dfe \u6765\u81ea</p>"))));
  EXPECT_TRUE(WaitForBlock(kGreen, 240, 120));
  EXPECT_EQ(Snapshot(display_, parent_).Count(kRed), 0);

  // The user selects a word with a double click; the client reads the selection.
  ClickAt(display_, form, 15, 145, 2);
  EXPECT_TRUE(WaitForSelection(u"Gr\u00fc\u00dfe"));
  CloseAndExpectExit();
}

TEST_F(PreviewContent, SelectionIsReadAsPlainText) {
  ConfigRecord config = PreviewConfig();
  config.ViewMode = PreviewMode::vmWebMail;
  const std::u16string mail = Page(
      u"<p id='text'>Gr\u00fc\u00dfe <b>\u6765\u81ea</b></p><p>not selected</p>"
      u"<script>getSelection().selectAllChildren(document.getElementById('text'))</script>" +
      Block(u"#0000ff", 100, 50));
  ASSERT_NE(StartShown(config, ShowHtml(mail)), 0u);
  // Asked once the mail is on the screen: before the browser exists nobody would answer.
  ASSERT_TRUE(WaitForBlock(kBlue, 100, 50));
  EXPECT_TRUE(WaitForSelection(u"Gr\u00fc\u00dfe \u6765\u81ea"));
  CloseAndExpectExit();
}

TEST_F(PreviewContent, NavigateShowsAFileAndBlankForAMissingPath) {
  const std::string page = files_.Write("mail.html", ToUtf8(Page(Block(u"#0000ff", 200, 100))));
  ActionRecord navigate = Action(baNavigate);
  navigate.Url = FromUtf8(page);
  ASSERT_NE(StartShown(PreviewConfig(), navigate), 0u);
  EXPECT_TRUE(WaitForBlock(kBlue, 200, 100));

  navigate.Url = FromUtf8(files_.Path() + "/missing.html");
  ASSERT_TRUE(client_.Send(navigate));
  // "about:blank", not an error page.
  EXPECT_TRUE(WaitForOnly(kWhite));
  CloseAndExpectExit();
}

// Shows a mail from a string, refreshes and checks that it came back from a private copy in temp:
// only then does the picture beside the copy, named relatively, resolve.
void PreviewContent::ExpectRefreshLoadsAPrivateCopyIn(const std::string& temp) {
  const std::string mark = "mark-" + std::to_string(getpid()) + ".svg";
  const std::string markPath = temp + "/" + mark;
  std::ofstream(markPath) << "<svg xmlns='http://www.w3.org/2000/svg' width='160' height='80'>"
                             "<rect width='160' height='80' fill='#ffff00'/></svg>";
  ConfigRecord config = PreviewConfig();
  config.TempDirectory = FromUtf8(temp);
  const std::u16string mail = Page(Block(u"#ff0000", 100, 50) + u"<img src='" + FromUtf8(mark) +
                                   u"'><p>Gr\u00fc\u00dfe \u6765\u81ea</p>");
  // Other programs may keep files in the folder too: ours hold this mail.
  const auto copies = [&] {
    std::vector<std::string> ours;
    for (std::string& file : HtmlFilesIn(temp)) {
      if (ReadBytes(file) == "\xEF\xBB\xBF" + ToUtf8(mail)) ours.push_back(std::move(file));
    }
    return ours;
  };
  ASSERT_NE(StartShown(config, ShowHtml(mail)), 0u);
  ASSERT_TRUE(WaitForBlock(kRed, 100, 50));
  EXPECT_EQ(Snapshot(display_, parent_).Count(kYellow), 0);

  ASSERT_TRUE(client_.Send(Action(baRefresh)));
  EXPECT_TRUE(WaitForBlock(kYellow, 160, 80));
  EXPECT_TRUE(WaitForBlock(kRed, 100, 50));

  const auto written = copies();
  ASSERT_EQ(written.size(), 1u);
  struct stat info {};
  ASSERT_EQ(stat(written[0].c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  CloseAndExpectExit();
  EXPECT_TRUE(copies().empty()) << "the private copy outlived the preview";
  std::filesystem::remove(markPath);
}

TEST_F(PreviewContent, RefreshWritesTheMailToAPrivateFileAndLoadsIt) {
  const std::string temp = files_.Path() + "/temp";
  std::filesystem::create_directory(temp);
  ExpectRefreshLoadsAPrivateCopyIn(temp);
}

// The system's shared folder (root's, sticky, writable by all), as many clients hand it over.
TEST_F(PreviewContent, RefreshWritesThePrivateFileInTheSystemsTemporaryFolder) {
  ExpectRefreshLoadsAPrivateCopyIn("/tmp");
}

TEST_F(PreviewContent, ZoomSentBeforeAnyContentScalesTheMail) {
  ActionRecord zoom = Action(baSetZoom);
  zoom.ZoomPercent = 150;  // level 3: 1.2^3
  ASSERT_NE(StartShown(PreviewConfig(), zoom), 0u);
  ASSERT_TRUE(client_.Send(ShowHtml(Page(Block(u"#0000ff", 250, 100)))));
  const int width = static_cast<int>(std::lround(250 * std::pow(1.2, 3)));
  const int height = static_cast<int>(std::lround(100 * std::pow(1.2, 3)));
  EXPECT_TRUE(WaitFor(
      [&] {
        const Snapshot screen(display_, parent_);
        return std::abs(screen.WidestRun(kBlue) - width) <= 1 &&
               std::abs(screen.TallestRun(kBlue) - height) <= 1;
      },
      kShowTimeout))
      << "blue block " << Snapshot(display_, parent_).WidestRun(kBlue) << " wide, expected "
      << width;

  zoom.ZoomPercent = 100;
  ASSERT_TRUE(client_.Send(zoom));
  EXPECT_TRUE(WaitForBlock(kBlue, 250, 100));
  CloseAndExpectExit();
}

TEST_F(PreviewContent, SearchTextIsMarkedInTheNextMailShown) {
  ASSERT_NE(StartShown(PreviewConfig(), ShowHtml(Page(Block(u"#ff0000", 100, 50)))), 0u);
  // The start message's action is carried out once the browser is ready; later ones after it.
  ASSERT_TRUE(WaitForBlock(kRed, 100, 50));
  ActionRecord search = Action(baSearchAndHighlight);
  search.HighlightText = u"needle";
  ASSERT_TRUE(client_.Send(search));
  ASSERT_TRUE(client_.Send(ShowHtml(Page(u"<p>hay NEEDLE hay</p>"))));
  // The find selects its match; the case of the text is ignored.
  EXPECT_TRUE(WaitForSelection(u"NEEDLE"));

  // Kept for the next mail too.
  ASSERT_TRUE(client_.Send(ShowHtml(Page(u"<p>more hay, a Needle</p>"))));
  EXPECT_TRUE(WaitForSelection(u"Needle"));
  CloseAndExpectExit();
}

struct ScriptCase {
  const char* name;
  PreviewMode mode;
  std::uint32_t colourShown;
};

void PrintTo(const ScriptCase& c, std::ostream* out) { *out << c.name; }

class PreviewPageScripts : public PreviewContent,
                           public ::testing::WithParamInterface<ScriptCase> {};

// A script element and an event attribute that would paint the block green.
TEST_P(PreviewPageScripts, RunOnlyOutsidePreviewMode) {
  ConfigRecord config = PreviewConfig();
  config.ViewMode = GetParam().mode;
  const std::u16string paint = u"document.getElementById('block').style.background='#00ff00'";
  const std::u16string mail = Page(Block(u"#ff0000", 300, 200) + u"<script>" + paint +
                                   u"</script><img src='missing:x' onerror=\"" + paint + u"\">");
  ASSERT_NE(StartShown(config, ShowHtml(mail)), 0u);
  EXPECT_TRUE(WaitForBlock(GetParam().colourShown, 300, 200));
  // Once the render process has answered a later request, a script would long have run.
  EXPECT_EQ(Selection(), u"");
  const Snapshot screen(display_, parent_);
  EXPECT_EQ(screen.WidestRun(GetParam().colourShown), 300);
  CloseAndExpectExit();
}

INSTANTIATE_TEST_SUITE_P(Modes, PreviewPageScripts,
                         ::testing::Values(ScriptCase{"Preview", PreviewMode::vmPreview, kRed},
                                           ScriptCase{"WebMail", PreviewMode::vmWebMail, kGreen}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewContent, WebMailScriptRunsOnceOnEachMatchingPage) {
  const std::string login = files_.Write("login.html", ToUtf8(Page(Block(u"#ff0000", 100, 50))));
  const std::string other = files_.Write("other.html", ToUtf8(Page(Block(u"#0000ff", 100, 50))));
  ConfigRecord config = PreviewConfig();
  config.ViewMode = PreviewMode::vmWebMail;
  config.LoginURL = FromUtf8(login);
  config.ExecuteScripts = true;
  // Reports the page it ran on through a callback address.
  config.Script =
      u"//match:login.html\r\n//MATCH:other.html\n"
      u"location.href = 'lira-callback://lira-content.invalid/ran?' + "
      u"location.pathname.split('/').pop();\n";
  ASSERT_NE(StartShown(config, Action(baNone)), 0u);
  EXPECT_TRUE(WaitFor([&] { return Callbacks().size() == 1; }, kShowTimeout));

  ActionRecord navigate = Action(baNavigate);
  navigate.Url = FromUtf8(other);
  ASSERT_TRUE(client_.Send(navigate));
  EXPECT_TRUE(WaitForBlock(kBlue, 100, 50));
  navigate.Url = FromUtf8(login);
  ASSERT_TRUE(client_.Send(navigate));
  EXPECT_TRUE(WaitFor([&] { return Callbacks().size() == 2; }, kShowTimeout));
  EXPECT_EQ(Callbacks(), (std::vector<std::u16string>{u"ran?login.html", u"ran?login.html"}));
  CloseAndExpectExit();
}

TEST_F(PreviewContent, AClickHandsTheKeyboardToTheEmbeddedPreview) {
  // A web-mail page that reports the click it got and then the keys typed, through callback
  // addresses, whichever of its elements has the focus.
  ConfigRecord config = PreviewConfig();
  config.ViewMode = PreviewMode::vmWebMail;
  const std::u16string page =
      u"<div style='width:300px;height:60px' onmousedown=\"location.href = "
      u"'lira-callback://lira-content.invalid/clicked?'\"></div>"
      u"<script>var typed = ''; document.addEventListener('keydown', function (e) { typed += "
      u"e.key; if (typed.length == 3) location.href = "
      u"'lira-callback://lira-content.invalid/typed?' + typed; });</script>";
  const Window preview = StartShown(config, ShowHtml(Page(page + Block(u"#ff0000", 100, 50))));
  ASSERT_NE(preview, 0u);
  ASSERT_TRUE(WaitForBlock(kRed, 100, 50));
  ClickAt(display_, parent_, 100, 30);
  // Typed only once the page has seen the click and the preview holds the keyboard.
  ASSERT_TRUE(WaitFor(
      [&] {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        return focus == preview && !Callbacks().empty();
      },
      kShowTimeout));
  TypeText(display_, "abc");
  EXPECT_TRUE(WaitFor([&] { return Callbacks().size() == 2; }, kShowTimeout));
  EXPECT_EQ(Callbacks(), (std::vector<std::u16string>{u"clicked?", u"typed?abc"}));
  CloseAndExpectExit();
}

TEST_F(PreviewContent, FilesDroppedOnThePreviewAreReported) {
  const std::string first = files_.Write("first.txt", "one");
  const std::string second = files_.Write("zweite Datei \xC3\xBC.txt", "two");
  std::filesystem::create_directory(files_.Path() + "/folder");
  const Window form = StartShown(PreviewConfig(), ShowHtml(Page(Block(u"#0000ff", 200, 100))));
  ASSERT_NE(form, 0u);
  ASSERT_TRUE(WaitForBlock(kBlue, 200, 100));

  auto uri = [](const std::string& path) {
    gchar* text = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string result = text;
    g_free(text);
    return result;
  };
  XdndFileSource source;
  // A folder and a file that does not exist are left out.
  EXPECT_TRUE(source.Drop(
      form, 300, 200,
      {uri(first), uri(files_.Path() + "/folder"), uri(second), uri(files_.Path() + "/gone.txt")},
      [this] { dispatcher_.ProcessEvents(std::chrono::milliseconds(5)); }));
  ASSERT_TRUE(WaitFor([this] { return LastReport(baDragDropFiles) != nullptr; }, kShowTimeout));
  EXPECT_EQ(LastReport(baDragDropFiles)->DragDropFiles, FromUtf8(first + "\r\n" + second + "\r\n"));
  // The page did not turn into the dropped file.
  EXPECT_EQ(Selection(), u"");
  EXPECT_TRUE(WaitForBlock(kBlue, 200, 100));
  CloseAndExpectExit();
}

// A desktop scaled with GDK_SCALE: the preview covers the client's window, measured in X pixels,
// and draws the page at the scale; what the user points at stays where it is drawn.
class ScaledPreview : public PreviewContent, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    setenv("GDK_SCALE", std::to_string(GetParam()).c_str(), 1);
    PreviewContent::SetUp();
  }
  void TearDown() override {
    PreviewContent::TearDown();
    unsetenv("GDK_SCALE");
  }
};

TEST_P(ScaledPreview, CoversTheClientsWindowAndDrawsThePageAtTheScale) {
  const int scale = GetParam();
  const Window form = StartShown(
      PreviewConfig(), ShowHtml(Page(u"<p style='margin:0;font:20px sans-serif'>Hello world</p>" +
                                     Block(u"#0000ff", 200, 100))));
  ASSERT_NE(form, 0u) << "the preview does not cover the client's 600 x 400 window";
  // CSS pixels are `scale` X pixels.
  EXPECT_TRUE(WaitForBlock(kBlue, 200 * scale, 100 * scale));

  Resize(parent_, 560, 300);
  EXPECT_EQ(WaitUntilFilling(parent_, 560, 300), form);
  // An odd size at scale 2 is covered to its last pixel; the client's window cuts off the rest.
  Resize(parent_, 561, 301);
  EXPECT_TRUE(WaitFor(
      [&] {
        const Geometry shown = GeometryOf(form);
        return shown.x == 0 && shown.y == 0 && shown.width >= 561 && shown.width < 561u + scale &&
               shown.height >= 301 && shown.height < 301u + scale;
      },
      kShowTimeout))
      << GeometryOf(form).width << " x " << GeometryOf(form).height;

  // A double click on the word, in X pixels, selects that word.
  ClickAt(display_, form, 15 * scale, 10 * scale, 2);
  EXPECT_TRUE(WaitForSelection(u"Hello"));

  const std::string file = files_.Write("dropped.txt", "one");
  gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
  XdndFileSource source;
  EXPECT_TRUE(source.Drop(form, 540, 280, {uri},
                          [this] { dispatcher_.ProcessEvents(std::chrono::milliseconds(5)); }));
  g_free(uri);
  ASSERT_TRUE(WaitFor([this] { return LastReport(baDragDropFiles) != nullptr; }, kShowTimeout));
  EXPECT_EQ(LastReport(baDragDropFiles)->DragDropFiles, FromUtf8(file + "\r\n"));
  CloseAndExpectExit();
}

INSTANTIATE_TEST_SUITE_P(Desktop, ScaledPreview, ::testing::Values(1, 2),
                         [](const auto& info) { return "Scale" + std::to_string(info.param); });

}  // namespace
}  // namespace lira::test
