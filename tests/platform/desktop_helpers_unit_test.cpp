// The desktop helpers' decisions, with the private desktop of desktop_sandbox and a launcher that
// only records what would be started.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "file_with_mode.h"
#include "platform/files/blocked_extensions.h"
#include "platform/files/local_file.h"
#include "platform/url_handler.h"
#include "preview/conductor/browser_opener.h"
#include "recording_launcher.h"
#include "support/desktop_sandbox.h"
#include "support/temp_folder.h"
#include "textutil/encoding.h"
#include "textutil/str_helpers.h"

namespace lira {
namespace {

using Argv = std::vector<std::string>;
using test::DesktopSandbox;
using test::RecordingLauncher;

std::string Recorder() { return DesktopSandbox::BinDir() + "/record-args"; }

// A word that is exactly %u or %U becomes the address, whose own quotes and spaces take no part in
// splitting the command line. An empty result means that the command line cannot be used.
TEST(HandlerArgv, PutsTheAddressAsOneWholeArgument) {
  const std::string url = "https://x.example/?a=\"1 2\";$(id)";
  struct Row {
    std::string commandLine;
    Argv expected;
  };
  // In the third row, %i and %k vanish as whole words, %c inside a word leaves "--name=" behind,
  // and 100%% becomes 100%. The fourth row keeps its quoted empty word as an empty argument.
  const Row rows[] = {
      {"firefox %u", {"firefox", url}},
      {"\"/opt/my browser/b\" --new-window %U", {"/opt/my browser/b", "--new-window", url}},
      {"b --icon %i %u --name=%c 100%% %k", {"b", "--icon", url, "--name=", "100%"}},
      {"b \"\" %u", {"b", "", url}},
      // No place of its own for the address: not used.
      {"b --url=%u", {}},
      {"sh -c \"firefox %u\"", {}},
      {"b %f", {}},
      {"b", {}},
      {"b 'unterminated %u", {}},
      {"", {}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(HandlerArgv(row.commandLine, url), row.expected) << row.commandLine;
  }
}

TEST(BlockedExtensions, ElevenProgramExtensionsInAnyCase) {
  for (std::u16string_view ext : kBlockedExtensions) {
    EXPECT_TRUE(IsBlockedExtension(ext)) << ToUtf8(ext);
    EXPECT_TRUE(IsBlockedExtension(AsciiUpperCase(ext))) << ToUtf8(ext);
  }
  // The dot belongs to the extension and the whole text has to match, so "exe", ".ex" and ".exe2"
  // all pass.
  for (std::u16string_view ext : {u"", u".", u".pdf", u".exe2", u"exe", u".ex", u".jsx"}) {
    EXPECT_FALSE(IsBlockedExtension(ext)) << ToUtf8(ext);
  }
}

TEST(PathExtension, TakesTheLastComponentsExtension) {
  EXPECT_EQ(PathExtension(u"/a/b.tar.gz"), u".gz");
  // The dot belongs to the folder, so the file has no extension.
  EXPECT_EQ(PathExtension(u"/a.d/file"), u"");
  // A leading dot starts an extension here, unlike in std::filesystem, so a file named just .exe
  // is still judged by it.
  EXPECT_EQ(PathExtension(u"/a/.exe"), u".exe");
  EXPECT_EQ(PathExtension(u"noext"), u"");
}

// Extension, permission bits and content type each count on their own: one sign of a program
// outweighs a harmless look in the others.
TEST(IsProgramFile, RefusesProgramsAndAcceptsDocuments) {
  const test::TempFolder dir;
  const auto file = [&](const std::string& name, const std::string& bytes, mode_t mode) {
    return test::WriteWithMode(dir, name, bytes, mode);
  };
  EXPECT_FALSE(IsProgramFile(file("doc.pdf", "%PDF-1.4\n", 0644)));
  EXPECT_FALSE(IsProgramFile(file("notes.txt", "hello\n", 0600)));
  EXPECT_TRUE(IsProgramFile(file("setup.EXE", "MZ", 0644)));
  EXPECT_TRUE(IsProgramFile(file("run.cmd", "echo", 0644)));
  // 0744 gives execute permission to the owner alone, and 0654 in the next case to the group
  // alone; either is enough.
  EXPECT_TRUE(IsProgramFile(file("doc-x.pdf", "%PDF-1.4\n", 0744)));
  EXPECT_TRUE(IsProgramFile(file("group-x.pdf", "%PDF-1.4\n", 0654)));
  EXPECT_TRUE(IsProgramFile(file("script.sh", "#!/bin/sh\necho hi\n", 0644)));
  EXPECT_TRUE(IsProgramFile(file("launcher.desktop", "[Desktop Entry]\nExec=x\n", 0644)));
  EXPECT_TRUE(IsProgramFile(file("setup.msi", "x", 0644)));
  EXPECT_TRUE(IsProgramFile(file("app.jar", "PK", 0644)));
  // A file that cannot be examined counts as a program, so callers refuse it.
  EXPECT_TRUE(IsProgramFile(FromUtf8(dir.Path() + "/missing.pdf")));
}

TEST(FileExists, OnlyRegularFiles) {
  const test::TempFolder dir;
  EXPECT_TRUE(FileExists(FromUtf8(dir.Write("a.pdf", "x"))));
  EXPECT_FALSE(FileExists(FromUtf8(dir.Path())));
  EXPECT_FALSE(FileExists(FromUtf8(dir.Path() + "/missing")));
  EXPECT_FALSE(FileExists(u""));
}

TEST(DefaultBrowser, ComesFromTheSchemeAssociations) {
  EXPECT_EQ(GetUrlHandlerExe(u"https"), FromUtf8(Recorder()));
  // A scheme without an association gives an empty string; the fallback to xdg-open is added
  // elsewhere.
  EXPECT_EQ(GetUrlHandlerExe(u"http"), u"");
  EXPECT_EQ(GetUrlHandlerExe(u"no-such-scheme"), u"");
  // https does have a handler here, so this answer does not come from the https association.
  EXPECT_EQ(DefaultBrowserExe(), u"xdg-open");
}

TEST(OpenURLInBrowser, HttpsGoesToItsHandlerWithQuotesEscaped) {
  RecordingLauncher launcher;
  // The scheme is matched without regard to case, but the address is passed on with its case
  // unchanged.
  EXPECT_TRUE(OpenURLInBrowser(u"HTTPS://x.example/?q=\"a b\"", launcher));
  const std::vector<Argv> expected = {
      {Recorder(), "browser", "--new-tab", "HTTPS://x.example/?q=%22a b%22"}};
  EXPECT_EQ(launcher.launched, expected);
}

TEST(OpenURLInBrowser, WithoutHandlerFallsBackToTheOpenerForWebAddressesOnly) {
  struct Row {
    std::u16string url;
    Argv expected;  // empty: nothing is started
  };
  const Row rows[] = {
      {u"http://x.example/a b", {"xdg-open", "http://x.example/a b"}},
      {u"www.x.example", {"xdg-open", "http://www.x.example"}},
      {u"file:///etc/passwd", {}},
      {u"smb://server/share", {}},
      {u"/home/user/setup.exe", {}},
      {u"", {}},
  };
  for (const Row& row : rows) {
    RecordingLauncher launcher;
    // The returned value has to agree with what was started: true exactly for the rows that expect
    // a launch.
    EXPECT_EQ(OpenURLInBrowser(row.url, launcher), !row.expected.empty()) << ToUtf8(row.url);
    EXPECT_EQ(launcher.launched,
              row.expected.empty() ? std::vector<Argv>() : std::vector<Argv>{row.expected})
        << ToUtf8(row.url);
  }
}

TEST(OpenURLInBrowser, FailedHandlerFallsBackToTheOpener) {
  RecordingLauncher launcher;
  // The results answer successive launches in order: the handler fails, then the opener succeeds.
  launcher.results = {false, true};
  EXPECT_TRUE(OpenURLInBrowser(u"https://x.example/", launcher));
  ASSERT_EQ(launcher.launched.size(), 2u);
  EXPECT_EQ(launcher.launched[1], (Argv{"xdg-open", "https://x.example/"}));

  RecordingLauncher failing;
  // With both attempts failing there is nothing left to try, and the caller learns of it.
  failing.results = {false, false};
  EXPECT_FALSE(OpenURLInBrowser(u"https://x.example/", failing));
}

TEST(OpenInBrowser, ConfiguredProgramFirstWithTheAddressAsOneArgument) {
  const test::TempFolder dir;
  // The launcher just records, so the file is not run; it merely has to exist to be chosen.
  const std::string program = dir.Write("my browser", "#!/bin/sh\n");
  RecordingLauncher launcher;
  // The address still gets its double quotes escaped, while the space, semicolon and bar stay as
  // they are inside the one argument.
  EXPECT_TRUE(OpenInBrowser(u"http://x.example/?\"q\" ;|", FromUtf8(program), launcher));
  EXPECT_EQ(launcher.launched, (std::vector<Argv>{{program, "http://x.example/?%22q%22 ;|"}}));
}

TEST(OpenInBrowser, MissingOrFailingProgramFallsBackToTheDefaultBrowser) {
  const test::TempFolder dir;
  RecordingLauncher missing;
  // A program that does not exist is not even tried: the default browser's launch is the only one
  // recorded.
  EXPECT_TRUE(OpenInBrowser(u"https://x.example/", FromUtf8(dir.Path() + "/none"), missing));
  EXPECT_EQ(missing.launched,
            (std::vector<Argv>{{Recorder(), "browser", "--new-tab", "https://x.example/"}}));

  RecordingLauncher failing;
  // This program exists but fails to start, so it appears first in the record and the default
  // browser second.
  failing.results = {false, true};
  const std::string program = dir.Write("b", "");
  EXPECT_TRUE(OpenInBrowser(u"https://x.example/", FromUtf8(program), failing));
  ASSERT_EQ(failing.launched.size(), 2u);
  EXPECT_EQ(failing.launched[0], (Argv{program, "https://x.example/"}));
  EXPECT_EQ(failing.launched[1][1], "browser");

  RecordingLauncher none;
  // An empty setting means that no program is configured, and the default browser is the first and
  // only attempt.
  EXPECT_TRUE(OpenInBrowser(u"https://x.example/", u"", none));
  EXPECT_EQ(none.launched.size(), 1u);
}

// Every way to the browser: neither the configured program nor the default browser gets an
// address that is no web address.
TEST(OpenInBrowser, StartsNothingForOtherSchemes) {
  const test::TempFolder dir;
  const std::string program = dir.Write("b", "");
  // The address beginning with -x contains a web address, but a browser would read its start as an
  // option. What counts is how the text begins.
  for (const std::u16string address :
       {u"ssh://attacker.example/", u"openfile:/etc/passwd", u"data:text/html,x",
        u"file:///etc/passwd", u"javascript:alert(1)", u"-x https://x.example/", u""}) {
    // The empty setting sends the address down the default browser's path, so both routes have to
    // refuse it.
    for (const std::u16string& configured : {FromUtf8(program), std::u16string()}) {
      RecordingLauncher launcher;
      EXPECT_FALSE(OpenInBrowser(address, configured, launcher)) << ToUtf8(address);
      EXPECT_TRUE(launcher.launched.empty()) << ToUtf8(address);
    }
  }
}

}  // namespace
}  // namespace lira
