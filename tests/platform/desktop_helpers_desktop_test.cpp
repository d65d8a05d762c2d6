// The desktop helpers with real processes: stand-in applications of the private desktop record
// the arguments they get; a stand-in file manager on the private session bus; GTK's
// open-with dialog on the test display.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "file_with_mode.h"
#include "platform/file_manager.h"
#include "platform/file_opener.h"
#include "platform/process_launcher.h"
#include "platform/url_handler.h"
#include "preview/conductor/browser_opener.h"
#include "support/desktop_sandbox.h"
#include "support/display/fake_file_manager.h"
#include "support/temp_folder.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

using Argv = std::vector<std::string>;
using test::WaitForRecord;

class ShellDesktop : public testing::Test {
 protected:
  void SetUp() override { test::SetRecordDir(records_.Path()); }

  std::optional<Argv> Recorded(const std::string& tag) {
    return WaitForRecord(records_.Path(), tag);
  }
  // Looks once without waiting; a record under any tag makes it false.
  bool NothingRecorded() const { return std::filesystem::is_empty(records_.Path()); }

  test::TempFolder records_;
  test::TempFolder files_;
};

// The path must be absolute: for a relative one GLib returns null, which must not reach the string
// constructor. The C string is copied into the result before g_autofree releases it.
std::string FileUri(const std::string& path) {
  g_autofree gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  return uri;
}

// Addresses that a shell would split, expand or run: the browser must get each as it is.
class HostileAddress : public ShellDesktop, public testing::WithParamInterface<const char*> {};

TEST_P(HostileAddress, ReachesTheBrowserAsExactlyOneArgument) {
  const std::string url = GetParam();
  ASSERT_TRUE(OpenURLInBrowser(FromUtf8(url)));
  std::string expected = url;
  // Double quotes are the one character that changes on the way. The search resumes at the
  // replaced spot, and since %22 contains no quote the loop ends.
  for (std::size_t q = expected.find('"'); q != std::string::npos; q = expected.find('"', q)) {
    expected.replace(q, 1, "%22");
  }
  EXPECT_EQ(Recorded("browser"), (Argv{"--new-tab", expected}));
  // This file would exist if a shell had run one of the touch commands in the addresses.
  EXPECT_FALSE(std::filesystem::exists(records_.Path() + "/pwned"));
}

// The last address holds percent sequences that look like the field codes of a desktop entry; they
// must not be expanded once the address has been inserted.
INSTANTIATE_TEST_SUITE_P(
    Shell, HostileAddress,
    testing::Values("https://a.example/plain", "https://a.example/?q=\"x y\"&r='z'",
                    "https://a.example/a b\tc", "https://a.example/;touch $LIRA_RECORD_DIR/pwned;",
                    "https://a.example/$(touch $LIRA_RECORD_DIR/pwned)",
                    "https://a.example/`touch $LIRA_RECORD_DIR/pwned`|&<>*?~\\",
                    "https://a.example/%u%U%%%22"));

TEST_F(ShellDesktop, AddressTooLongForAnArgumentFailsCleanly) {
  // Longer than the system takes for one argument: neither the handler nor the opener starts.
  const std::u16string url = u"https://a.example/" + std::u16string(200000, u'a');
  // The address has 18 + 200000 bytes, while Linux takes 128 KiB, or 131072 bytes, for one
  // argument with 4 KiB pages.
  EXPECT_FALSE(OpenURLInBrowser(url));
  EXPECT_TRUE(NothingRecorded());
}

TEST_F(ShellDesktop, LauncherRefusesWhatItCannotStartFaithfully) {
  EXPECT_FALSE(SystemLauncher().Launch({}));
  EXPECT_FALSE(SystemLauncher().Launch({"/no/such/program"}));
  // Arguments reach a program as C strings, so this one would arrive as just "a". The launcher
  // refuses it instead of shortening it.
  EXPECT_FALSE(SystemLauncher().Launch(
      {test::DesktopSandbox::BinDir() + "/record-args", "cut", std::string("a\0b", 3)}));
  EXPECT_TRUE(SystemLauncher().Launch({"record-args", "whole", "a b"}));  // found in PATH
  EXPECT_EQ(Recorded("whole"), (Argv{"a b"}));
  // Checked after the record of the later launch has arrived, which gives a program started by
  // mistake time to leave its own.
  EXPECT_FALSE(std::filesystem::exists(records_.Path() + "/cut.args"));
}

TEST_F(ShellDesktop, HttpWithoutHandlerGoesToTheOpener) {
  // The sandbox has a handler for https but none for http, so this address takes the fallback.
  ASSERT_TRUE(OpenURLInBrowser(u"http://a.example/x y;$(id)"));
  EXPECT_EQ(Recorded("xdg-open"), (Argv{"http://a.example/x y;$(id)"}));
}

TEST_F(ShellDesktop, ConfiguredBrowserGetsTheAddressAsOneArgument) {
  // The space in the program's name shows that the setting is taken as a whole path, not as a
  // command line. "$@" hands the arguments on unsplit, so a split made earlier would show in the
  // record.
  const std::string program =
      files_.Write("configured browser", "#!/bin/bash\nexec \"" + test::DesktopSandbox::BinDir() +
                                             "/record-args\" configured \"$@\"\n");
  // The script is started directly and needs the execute bit.
  chmod(program.c_str(), 0755);
  ASSERT_TRUE(OpenInBrowser(u"http://a.example/\"q\" $(id)", FromUtf8(program)));
  EXPECT_EQ(Recorded("configured"), (Argv{"http://a.example/%22q%22 $(id)"}));
}

TEST_F(ShellDesktop, OpensADocumentWithItsApplication) {
  // The quotes, the command substitution and the semicolon in the name would show if a shell took
  // part.
  const std::string doc = files_.Write("report 'q' $(id);.pdf", "%PDF-1.4\n");
  ASSERT_TRUE(OpenWithDefaultApp(FromUtf8(doc)));
  EXPECT_EQ(Recorded("viewer"), (Argv{doc}));
}

TEST_F(ShellDesktop, NeverOpensPrograms) {
  const auto file = [&](const std::string& name, const std::string& bytes, mode_t mode) {
    return test::WriteWithMode(files_, name, bytes, mode);
  };
  // Each of these has the viewer as its default application in the sandbox.
  EXPECT_FALSE(OpenWithDefaultApp(file("setup.exe", "MZ", 0644)));
  EXPECT_FALSE(OpenWithDefaultApp(file("script.sh", "#!/bin/sh\necho hi\n", 0644)));
  EXPECT_FALSE(OpenWithDefaultApp(file("app.desktop", "[Desktop Entry]\nExec=x\n", 0644)));
  // The extension and the content are those of a document; the execute bit alone is enough for a
  // refusal.
  EXPECT_FALSE(OpenWithDefaultApp(file("runnable.pdf", "%PDF-1.4\n", 0755)));
  EXPECT_FALSE(OpenWithDefaultApp(FromUtf8(files_.Path() + "/missing.pdf")));
  EXPECT_FALSE(OpenWithDefaultApp(FromUtf8(files_.Path())));
  EXPECT_TRUE(NothingRecorded());
}

TEST_F(ShellDesktop, FileManagerOnTheBusShowsTheFileSelected) {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) GTEST_SKIP() << "no session bus";
  const test::FakeFileManager fileManager;
  ASSERT_TRUE(fileManager.Ready());
  // The name needs percent-encoding for its non-ASCII characters, the space and the #, which would
  // otherwise begin a fragment.
  const std::string doc = files_.Write("报告 #1.pdf", "%PDF");
  ASSERT_TRUE(ShowInFileManager(FromUtf8(doc)));
  EXPECT_EQ(fileManager.ShownUris(), (std::vector<std::string>{FileUri(doc)}));
  // The bus call sufficed, so the folder was not opened as well.
  EXPECT_TRUE(NothingRecorded());
}

TEST_F(ShellDesktop, WithoutFileManagerTheFolderOpens) {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) GTEST_SKIP() << "no session bus";
  const std::string doc = files_.Write("sub dir/a.pdf", "%PDF");
  ASSERT_TRUE(ShowInFileManager(FromUtf8(doc)));
  // GIO hands a local folder to "%U" as its path.
  EXPECT_EQ(Recorded("folder"), (Argv{files_.Path() + "/sub dir"}));
}

TEST_F(ShellDesktop, DocumentWithoutApplicationGetsTheOpenWithDialog) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs $DISPLAY";
  // Neither the extension nor these control bytes lead to a type with an application, so the user
  // has to choose.
  const std::string doc = files_.Write("data.lira-unknown", std::string("\x01\x02\x03\x04", 4));
  ASSERT_TRUE(OpenWithDefaultApp(FromUtf8(doc)));
  GtkWidget* chooser = nullptr;
  // The opener does not hand out its dialog, so it is searched for among the top-level windows.
  // The list belongs to the caller but the windows do not, so freeing it leaves chooser valid.
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* w = toplevels; w != nullptr; w = w->next) {
    if (GTK_IS_APP_CHOOSER_DIALOG(w->data)) chooser = GTK_WIDGET(w->data);
  }
  g_list_free(toplevels);
  ASSERT_NE(chooser, nullptr);
  EXPECT_TRUE(gtk_widget_get_visible(chooser));
  bool destroyed = false;
  // The swapped form passes the flag's address as the first argument, so the callback needs no
  // other parameter.
  g_signal_connect_swapped(chooser, "destroy", G_CALLBACK(+[](bool* flag) { *flag = true; }),
                           &destroyed);
  // The response signal is emitted within this call, so the flag can be checked at once without
  // running a main loop.
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
  EXPECT_TRUE(destroyed);  // closed, nothing started
  EXPECT_TRUE(NothingRecorded());
}

}  // namespace
}  // namespace lira
