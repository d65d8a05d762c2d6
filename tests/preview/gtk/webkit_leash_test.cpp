// The leash's downloads on a real view: the page's are cancelled, the preview's own go through.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "preview/gtk/webkit_browser.h"
#include "support/quiet_browser_owner.h"
#include "support/test_server.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class LeashDownloads : public ::testing::Test {
 protected:
  // Before GLib reads the user's folders: downloads and the engine's cache go to a private one.
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/lira-leash-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "config");
    fs::create_directories(root_ / "downloads");
    std::ofstream(root_ / "config/user-dirs.dirs")
        << "XDG_DOWNLOAD_DIR=\"" << (root_ / "downloads").string() << "\"\n";
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs $DISPLAY";
  }

  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  static bool RunUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      g_main_context_iteration(nullptr, FALSE);
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  static fs::path root_;
};

fs::path LeashDownloads::root_;

TEST_F(LeashDownloads, ThePagesAreCancelledAndTheOwnOnesKept) {
  test::TestServer server;
  server.Serve("/page",
               test::ServedPage{
                   .type = "application/octet-stream", .body = "page", .attachment = "page.bin"});
  server.Serve("/other",
               test::ServedPage{
                   .type = "application/octet-stream", .body = "page", .attachment = "other.bin"});
  server.Serve("/own",
               test::ServedPage{
                   .type = "application/octet-stream", .body = "mine", .attachment = "own.bin"});
  test::QuietBrowserOwner owner;
  WebKitBrowser browser(webkit_web_context_get_default(), owner.Setup(), [] {});
  WebKitWebView* view = browser.WebView();

  // An attachment the page navigates to, and a download the page starts itself.
  browser.LoadUri(FromUtf8(server.Origin() + "/page"));
  if (WebKitDownload* download =
          webkit_web_view_download_uri(view, (server.Origin() + "/other").c_str())) {
    g_object_unref(download);
  }
  // The preview's own, with the address in other spelling than the engine's.
  std::string own = server.Origin() + "/own";
  own.replace(0, 4, "HTTP");
  browser.Leash().DownloadOwn(own);

  const fs::path saved = root_ / "downloads/own.bin";
  ASSERT_TRUE(RunUntil([&] { return fs::exists(saved) && fs::file_size(saved) == 4; }));
  // The page's attachment was answered (and refused) too.
  ASSERT_TRUE(RunUntil([&] { return server.WaitForRequest("/page", 0ms); }));
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "downloads"), fs::directory_iterator()),
            1);
}

}  // namespace
}  // namespace lira
