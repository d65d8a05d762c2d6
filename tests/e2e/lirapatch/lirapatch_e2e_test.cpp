// The real lirapatch under a real X server, with a stand-in client process.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "lirapatch_runner.h"
#include "support/file_wait.h"
#include "support/temp_tree.h"

namespace lira::test {
namespace {

constexpr char kVendor[] = "https://vendor.example/";
// Run as root (as the tests run in CI), lirapatch starts programs only as the user it acts for;
// the tests act for nobody, who can reach the installation and write only into "out/".
constexpr uid_t kNobody = 65534;
constexpr char kForNobody[] = "SUDO_UID=65534";

bool IsRoot() { return geteuid() == 0; }

// nobody's groups as the group database lists them, joined by sep.
std::string NobodyGroups(const char* sep) {
  const passwd* pw = getpwuid(kNobody);
  std::vector<gid_t> groups(64);
  int count = static_cast<int>(groups.size());
  if (pw == nullptr || getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count) < 0) {
    return "unknown";
  }
  std::string list;
  for (int i = 0; i < count; ++i) list += (i ? sep : "") + std::to_string(groups[i]);
  return list;
}

// The stub client's record of a start as nobody.
std::string NobodyRecord() {
  const passwd* pw = getpwuid(kNobody);
  if (pw == nullptr) return "no nobody";
  return "uid=65534 gid=" + std::to_string(pw->pw_gid) + " groups=" + NobodyGroups(",") +
         " user=" + pw->pw_name + " home=" + pw->pw_dir + "\n";
}

class LirapatchE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (scripts/with-display.sh)";
    std::filesystem::permissions(
        tree.Path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                         std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                         std::filesystem::perms::others_exec);
    std::filesystem::create_directories(tree.Path("out"));
    std::filesystem::permissions(tree.Path("out"), std::filesystem::perms::all);
    InstallStub("inst/" + exe);
    tree.Write("inst/readme.txt", "old readme");
  }

  void InstallStub(const std::string& relative) {
    std::filesystem::create_directories(tree.Path(relative).parent_path());
    std::filesystem::copy_file(STUB_CLIENT_PATH, tree.Path(relative),
                               std::filesystem::copy_options::overwrite_existing);
  }

  // An update with a new client, a changed file and one in new folders; extra lines go last.
  void WriteUpdate(const std::string& extraLines = "") {
    InstallStub("upd/" + exe);
    tree.Write("upd/readme.txt", "new readme");
    tree.Write("upd/data/new/deep.txt", "deep");
    tree.Write("upd/snap.txt", "C:\\Zelq\\\r\n" + exe +
                                   "|0|0|0\r\nreadme.txt|0|0|0\r\n"
                                   "data\\new\\deep.txt|0|0|0\r\n" +
                                   extraLines);
  }

  std::vector<std::string> Args(const std::string& lan = "EN") const {
    return {"-Lan:" + lan, "-SnapFile:" + tree.Path("upd/snap.txt").string(),
            "-ToPath:" + tree.Path("inst").string(), "-Exe:" + exe};
  }

  // runFor: SUDO_UID and PKEXEC_UID as sudo or pkexec would set them.
  std::unique_ptr<LirapatchRunner> Start(const std::vector<std::string>& args,
                                         std::vector<std::string> env = {},
                                         const std::vector<std::string>& runFor = {kForNobody}) {
    env.insert(env.end(), runFor.begin(), runFor.end());
    env.push_back(std::string("LIRA_VENDOR_URL=") + kVendor);
    env.push_back("LIRAPATCH_STUB_RECORD=" + tree.Path("out/restarted.log").string());
    return std::make_unique<LirapatchRunner>(args, env);
  }

  // A default handler for https addresses that writes down what it was given and whom it ran
  // as: the address, its uid, its supplementary groups.
  std::vector<std::string> FakeBrowser() {
    tree.Write("xdg/data/applications/fake-browser.desktop",
               "[Desktop Entry]\nType=Application\nName=Fake browser\n"
               "Exec=sh -c '{ echo \"$1\"; id -u; echo $(grep ^Groups: /proc/$$/status); } > "
               "\"$0.part\" && mv \"$0.part\" \"$0\"' " +
                   tree.Path("out/opened.txt").string() + " %u\n");
    tree.Write("xdg/config/mimeapps.list",
               "[Default Applications]\nx-scheme-handler/https=fake-browser.desktop\n");
    return {"XDG_DATA_HOME=" + tree.Path("xdg/data").string(),
            "XDG_CONFIG_HOME=" + tree.Path("xdg/config").string()};
  }
  std::string Opened() {
    test::WaitForFile(tree.Path("out/opened.txt"), 10s);
    return tree.Read("out/opened.txt");
  }
  // A click at the centre of the failure view's link.
  static void ClickLink(LirapatchRunner& run) {
    ChildProcess click(
        "/usr/bin/xdotool",
        {"mousemove", "--window", std::to_string(run.FindWindow()), "232", "81", "click", "1"});
    click.EndedWithin(20s);
  }

  void ExpectUpdated() {
    EXPECT_EQ(tree.Read("inst/readme.txt"), "new readme");
    EXPECT_EQ(tree.Read("inst/data/new/deep.txt"), "deep");
    EXPECT_FALSE(tree.Exists("upd"));
  }
  bool Restarted() const { return tree.Exists("out/restarted.log"); }
  bool WaitRestarted() const { return test::WaitForFile(tree.Path("out/restarted.log"), 5s); }

  TempTree tree;
  // The client's image name, of this test alone: tests running side by side must not wait for
  // (or end) each other's clients.
  const std::string exe = "Morvel" + std::to_string(getpid());
};

TEST_F(LirapatchE2eTest, WaitsForTheClientReplacesAndRestartsIt) {
  WriteUpdate();
  ChildProcess client(tree.Path("inst/" + exe).string(), {"2000"});
  auto run = Start(Args());
  ASSERT_TRUE(run->WaitForLine("view 0 height 100"));
  ASSERT_TRUE(client.EndedWithin(20s));
  const int ticksBeforeExit = run->CountLines("tick ");
  ASSERT_TRUE(run->WaitForLine("close", 20s));
  EXPECT_EQ(run->WaitExit(), 0);
  // The waiting ended on the first tick after the client's exit (one more under load).
  const int done = run->CountLines("tick ");
  EXPECT_TRUE(run->HasLine("tick " + std::to_string(done) + " done"));
  EXPECT_LE(done, ticksBeforeExit + 2);
  EXPECT_TRUE(run->HasLine("view 1 height 100"));
  EXPECT_FALSE(run->HasLine("view 2"));
  ExpectUpdated();
  EXPECT_TRUE(WaitRestarted());
}

TEST_F(LirapatchE2eTest, ClientThatNeverExitsIsKilledFromTick30) {
  WriteUpdate();
  ChildProcess client(tree.Path("inst/" + exe).string(), {"forever"});
  // The same ticks, closer together.
  auto run = Start(Args(), {"LIRAPATCH_WAIT_INTERVAL_MS=100"});
  ASSERT_TRUE(run->WaitForLine("tick 29", 40s));
  // Tick 29 still saw the client, so whatever killed it came later.
  EXPECT_FALSE(run->HasLine("tick 29 done"));
  EXPECT_TRUE(client.KilledWithin(10s));
  ASSERT_TRUE(run->WaitForLine("close", 15s));
  EXPECT_EQ(run->WaitExit(), 0);
  bool endedInKillWindow = false;
  for (int n = 30; n <= 34; ++n) {
    endedInKillWindow |= run->HasLine("tick " + std::to_string(n) + " done");
  }
  EXPECT_TRUE(endedInKillWindow);
  ExpectUpdated();
}

TEST_F(LirapatchE2eTest, FailureShowsTheFailureViewAndStartsNothing) {
  WriteUpdate("missing.dll|0|0|0\r\nafter.txt|0|0|0\r\n");
  tree.Write("upd/after.txt", "after");
  auto run = Start(Args());
  ASSERT_TRUE(run->WaitForLine("view 2 height 103"));
  EXPECT_EQ(run->WaitForLine("link"), std::string("link ") + kVendor);
  EXPECT_EQ(run->WindowSize(103), std::make_pair(465, 103));
  EXPECT_EQ(run->WindowTitle(), "Upgrade Zelq Pro");
  // Files before the failing entry stay replaced; the rest is not touched.
  EXPECT_EQ(tree.Read("inst/readme.txt"), "new readme");
  EXPECT_FALSE(tree.Exists("inst/after.txt"));
  EXPECT_FALSE(tree.Exists("upd"));
  EXPECT_FALSE(run->WaitExit(300ms));
  run->RequestClose();
  EXPECT_EQ(run->WaitExit(), 0);
  EXPECT_FALSE(Restarted());
}

TEST_F(LirapatchE2eTest, ChineseCaptionStaysThroughTheFailureView) {
  tree.Write("upd/snap.txt", "R\\\nmissing|0|0|0\n");
  auto args = Args("gb");
  args.push_back("-DownURL:https://dl.example/full.run");
  auto run = Start(args);
  ASSERT_TRUE(run->WaitForLine("view 2 height 103"));
  EXPECT_EQ(run->WaitForLine("link"), "link https://dl.example/full.run");
  EXPECT_EQ(run->WindowTitle(), "升级 Zelq Pro");
  run->RequestClose();
  EXPECT_EQ(run->WaitExit(), 0);
}

TEST_F(LirapatchE2eTest, LinkOpensTheAddressWithTheDefaultBrowser) {
  tree.Write("upd/snap.txt", "R\\\nmissing|0|0|0\n");
  auto args = Args();
  args.push_back("-DownURL:https://dl.example/full.run?a=1&b=2");
  auto run = Start(args, FakeBrowser());
  ASSERT_TRUE(run->WaitForLine("link"));
  ASSERT_EQ(run->WindowSize(103).second, 103);
  ClickLink(*run);
  ASSERT_TRUE(run->WaitForLine("open https://dl.example/full.run?a=1&b=2"));
  // Run as root, the browser runs as the user lirapatch acts for, with that user's groups.
  const std::string expected =
      "https://dl.example/full.run?a=1&b=2\n" +
      (IsRoot() ? "65534\nGroups: " + NobodyGroups(" ") + "\n" : std::to_string(getuid()) + "\n");
  const std::string opened = Opened();
  EXPECT_EQ(IsRoot() ? opened : opened.substr(0, expected.size()), expected);
  EXPECT_FALSE(run->WaitExit(100ms));
  run->RequestClose();
  EXPECT_EQ(run->WaitExit(), 0);
}

TEST_F(LirapatchE2eTest, RootRestartsTheClientAsTheUserItActsFor) {
  if (!IsRoot()) GTEST_SKIP() << "acting for another user needs root";
  for (const char* runFor : {"SUDO_UID=65534", "PKEXEC_UID=65534"}) {
    SCOPED_TRACE(runFor);
    std::filesystem::remove(tree.Path("out/restarted.log"));
    WriteUpdate();
    auto run = Start(Args(), {}, {runFor});
    ASSERT_TRUE(run->WaitForLine("start as account 65534"));
    ASSERT_TRUE(run->WaitForLine("close"));
    EXPECT_EQ(run->WaitExit(), 0);
    ExpectUpdated();
    ASSERT_TRUE(WaitRestarted());
    EXPECT_EQ(tree.Read("out/restarted.log"), NobodyRecord()) << "not root, nor root's groups";
  }
}

// Root for no known user, or for one named badly: the update is made, nothing is started, and
// the window says so until the user closes it.
TEST_F(LirapatchE2eTest, RootForNoKnownUserLeavesTheClientToTheUserAndSaysSo) {
  if (!IsRoot()) GTEST_SKIP() << "only root acts for others";
  ASSERT_EQ(getpwuid(4000000000u), nullptr);
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"SUDO_UID=65534x"},
      {"SUDO_UID=-1"},
      {"SUDO_UID="},
      {"SUDO_UID=0"},
      {"PKEXEC_UID=4000000000"},
      {"SUDO_UID=65534", "PKEXEC_UID=1"},
  };
  for (const auto& runFor : cases) {
    SCOPED_TRACE(runFor.empty() ? "neither" : runFor.front() + " " + runFor.back());
    WriteUpdate();
    auto run = Start(Args(), {}, runFor);
    ASSERT_TRUE(run->WaitForLine("start as nobody"));
    ASSERT_TRUE(run->WaitForLine("view 3 height 100"));
    EXPECT_EQ(run->WindowSize(100), std::make_pair(465, 100));
    ExpectUpdated();
    EXPECT_FALSE(run->HasLine("close"));
    run->RequestClose();
    EXPECT_EQ(run->WaitExit(), 0);
    EXPECT_FALSE(Restarted());
  }
}

TEST_F(LirapatchE2eTest, RootForNoKnownUserShowsTheAddressAndOpensNoBrowser) {
  if (!IsRoot()) GTEST_SKIP() << "only root acts for others";
  tree.Write("upd/snap.txt", "R\\\nmissing|0|0|0\n");
  auto args = Args();
  args.push_back("-DownURL:https://dl.example/full.run");
  auto run = Start(args, FakeBrowser(), {});
  ASSERT_TRUE(run->WaitForLine("address shown https://dl.example/full.run"));
  ASSERT_EQ(run->WindowSize(103).second, 103);
  ClickLink(*run);
  ASSERT_TRUE(run->WaitForLine("not opened https://dl.example/full.run"));
  run->RequestClose();
  EXPECT_EQ(run->WaitExit(), 0);
  EXPECT_FALSE(tree.Exists("out/opened.txt"));
}

TEST_F(LirapatchE2eTest, ClosingWhileReplacingLetsTheReplacementFinish) {
  tree.Write("upd/a", "a");
  tree.Write("upd/b", "b");
  tree.Write("upd/c", std::string(200u << 20, 'c'));  // holds the loop while the close arrives
  tree.Write("upd/d", "d");
  InstallStub("upd/" + exe);
  tree.Write("upd/snap.txt", "R\\\na|0|0|0\nb|0|0|0\nc|0|0|0\nd|0|0|0\n" + exe + "|0|0|0\n");
  auto run = Start(Args());
  ASSERT_TRUE(run->WaitForLine("progress 40"));
  run->RequestClose();
  ASSERT_TRUE(run->WaitForLine("close requested"));
  EXPECT_EQ(run->WaitExit(), 0);
  EXPECT_TRUE(run->HasLine("progress 80"));
  EXPECT_EQ(tree.Read("inst/d"), "d");
  EXPECT_TRUE(tree.Read("inst/c") == std::string(200u << 20, 'c')) << "the large file differs";
  EXPECT_FALSE(tree.Exists("upd"));
  EXPECT_TRUE(WaitRestarted());
}

// Bytes that differ from place to place, so that a copy with a piece missing or moved shows.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919) >> 8);
  return bytes;
}

// True once a file is being copied into folder (its temporary file is there).
bool CopyUnderWay(const std::filesystem::path& folder) {
  return test::WaitInFolder(
      folder,
      [&] {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
          if (entry.path().filename().string().starts_with(".lirapatch-")) return true;
        }
        return false;
      },
      10s);
}

TEST_F(LirapatchE2eTest, WindowAnswersWhileALargeFileIsCopied) {
  const std::string big = Pattern(300u << 20);
  tree.Write("upd/big.dat", big);
  tree.Write("inst/big.dat", "old big");
  InstallStub("upd/" + exe);
  tree.Write("upd/snap.txt", "R\\\nbig.dat|0|0|0\n" + exe + "|0|0|0\n");
  auto run = Start(Args());
  ASSERT_TRUE(CopyUnderWay(tree.Path("inst")));
  EXPECT_TRUE(run->Ping());
  // The answer came while the file was still being copied: it is not in place yet.
  EXPECT_TRUE(tree.Read("inst/big.dat") == "old big") << "the copy ended before the answer";
  ASSERT_TRUE(run->WaitForLine("close", 60s));
  EXPECT_EQ(run->WaitExit(), 0);
  EXPECT_TRUE(tree.Read("inst/big.dat") == big) << "the installed file differs from the update's";
  EXPECT_TRUE(run->HasLine("progress 50"));
}

TEST_F(LirapatchE2eTest, ClosingWhileWaitingChangesNothing) {
  WriteUpdate();
  ChildProcess client(tree.Path("inst/" + exe).string(), {"forever"});
  auto run = Start(Args());
  ASSERT_TRUE(run->WaitForLine("tick 2"));
  EXPECT_EQ(run->WindowSize(100), std::make_pair(465, 100));
  run->RequestClose();
  EXPECT_EQ(run->WaitExit(), 0);
  EXPECT_TRUE(client.Running());
  EXPECT_EQ(tree.Read("inst/readme.txt"), "old readme");
  EXPECT_TRUE(tree.Exists("upd/snap.txt"));
  EXPECT_FALSE(run->HasLine("view 1"));
}

TEST_F(LirapatchE2eTest, SnapshotThatNamesNoUpdateShowsTheFailureViewAndDeletesNothing) {
  InstallStub("upd/" + exe);
  tree.Write("upd/letter.txt", "letter");
  for (const bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "cannot be read" : "missing");
    if (fifo) {
      ASSERT_EQ(mkfifo(tree.Path("upd/snap.txt").c_str(), 0600), 0);
    }
    auto run = Start(Args());
    ASSERT_TRUE(run->WaitForLine("view 2 height 103"));
    EXPECT_EQ(run->WaitForLine("link"), std::string("link ") + kVendor);
    EXPECT_FALSE(run->HasLine("error"));
    EXPECT_EQ(tree.Read("inst/readme.txt"), "old readme");
    EXPECT_EQ(tree.Read("upd/letter.txt"), "letter");
    EXPECT_TRUE(tree.Exists("upd/" + exe));
    run->RequestClose();
    EXPECT_EQ(run->WaitExit(), 0);
    EXPECT_FALSE(Restarted());
  }
}

TEST(LirapatchStartTest, MissingRequiredParametersEndSilently) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"-Lan:EN", "-SnapFile:/nonexistent/snap.txt"},
      {"-Lan:", "-SnapFile:s", "-ToPath:t"},
      {"/Lan:EN", "-SnapFile:s", "-ToPath:t"}};
  for (const auto& args : cases) {
    LirapatchRunner run(args, {});
    EXPECT_EQ(run.WaitExit(), 0);
    EXPECT_FALSE(run.HasLine("view"));
  }
}

}  // namespace
}  // namespace lira::test
