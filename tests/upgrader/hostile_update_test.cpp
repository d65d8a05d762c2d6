// An update folder that another user could write, run over as root: nothing in it may reach
// outside it, and no special mode bit may reach the installation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "access_watch.h"
#include "fault_file_ops.h"
#include "no_progress.h"
#include "support/temp_tree.h"
#include "upgrader/replace_files.h"

namespace lira {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

// Gives each test a fresh tree with an old app.bin in inst, a secret in outside and nothing yet in
// upd. The params name no update folder: the listed files are taken from the folder that holds the
// snapshot, so a test fills upd first, then calls Snapshot and Run.
class HostileUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Write("inst/app.bin", "old app");
    tree.Write("outside/secret", "secret");
    params.installFolder = tree.U("inst");
    params.snapshotFile = tree.U("upd/snap.txt");
  }

  // The literal is R, a backslash and a newline, the snapshot's first line. The entries follow one
  // per line with backslashes between folders, relative to both sides: "tools\bin\run" means
  // upd/tools/bin/run and ends up as inst/tools/bin/run.
  void Snapshot(const std::string& entries) { tree.Write("upd/snap.txt", "R\\\n" + entries); }
  bool Run() { return ReplaceFiles(params, files, progress); }
  // lstat reports a link itself instead of its target. The mask 07777 keeps set-uid, set-gid and
  // sticky next to the nine permission bits; with 0777 the tests for special bits could not fail.
  // After a failed lstat the zeroed struct gives mode 0.
  mode_t ModeOf(const std::string& relative) const {
    struct stat st {};
    EXPECT_EQ(lstat(tree.Path(relative).c_str(), &st), 0) << relative;
    return st.st_mode & 07777;
  }

  test::TempTree tree;
  test::NiceFileOps files;
  test::NoProgress progress;
  UpgradeParams params;
};

// Shared by the tests of special bits and of wide modes: source is set on the update's side,
// installed is the exact mode expected after the run.
struct ModeCase {
  const char* name;
  friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
  mode_t source;
  mode_t installed;
};

class SpecialBitsTest : public HostileUpdateTest, public ::testing::WithParamInterface<ModeCase> {};

// Covers both ways a mode can get into the installation: app.bin replaces a file that is there,
// while tools/bin/run also needs two new folders.
TEST_P(SpecialBitsTest, NeverReachTheInstallation) {
  tree.Write("upd/app.bin", "new");
  tree.Write("upd/tools/bin/run", "run");
  // chmod ignores the umask, so the files and folders have exactly the mode of the case. Each mode
  // in the list leaves the owner rwx, so setting tools first does not lock the loop out of
  // tools/bin.
  for (const char* path : {"upd/app.bin", "upd/tools/bin/run", "upd/tools", "upd/tools/bin"}) {
    ASSERT_EQ(chmod(tree.Path(path).c_str(), GetParam().source), 0);
  }
  Snapshot("app.bin|0|0|0\ntools\\bin\\run|0|0|0\n");
  ASSERT_TRUE(Run());
  EXPECT_EQ(tree.Read("inst/tools/bin/run"), "run");
  // New folders take the mode of their folder in the update, masked like the files.
  for (const char* path : {"inst/app.bin", "inst/tools/bin/run", "inst/tools", "inst/tools/bin"}) {
    EXPECT_EQ(ModeOf(path), GetParam().installed) << path;
  }
}

// Each expected mode is the source mode & 0755. For 01777 that drops the sticky bit and the write
// bits of group and others, giving 0755; 07711 loses its three special bits and keeps 0711.
INSTANTIATE_TEST_SUITE_P(Modes, SpecialBitsTest,
                         ::testing::Values(ModeCase{"SetUid", 04755, 0755},
                                           ModeCase{"SetGid", 02750, 0750},
                                           ModeCase{"Sticky", 01777, 0755},
                                           ModeCase{"All", 07711, 0711},
                                           ModeCase{"Plain", 0700, 0700}),
                         [](const auto& info) { return std::string(info.param.name); });

// The update's lib has 02777, which differs from the installed 0755 in the set-gid bit and the
// write bits of group and others. Had one of those come along with a.so, the last check would show
// it.
TEST_F(HostileUpdateTest, ExistingFolderKeepsItsMode) {
  std::filesystem::create_directory(tree.Path("inst/lib"));
  ASSERT_EQ(chmod(tree.Path("inst/lib").c_str(), 0755), 0);
  tree.Write("upd/lib/a.so", "a");
  ASSERT_EQ(chmod(tree.Path("upd/lib").c_str(), 02777), 0);
  Snapshot("lib\\a.so|0|0|0\n");
  ASSERT_TRUE(Run());
  EXPECT_EQ(ModeOf("inst/lib"), 0755u);
}

// One entry the update must not be able to turn outward; "app.bin" is listed before it, so that
// the run gets as far as the copy.
struct TrapCase {
  const char* name;
  friend void PrintTo(const TrapCase& c, std::ostream* os) { *os << c.name; }
  // Runs when upd/app.bin and the empty folder upd/dev exist, but before the snapshot is written
  // and the watches start.
  void (*plant)(const test::TempTree& tree);
  // The planted path as the snapshot lists it: relative to upd, with backslashes.
  const char* entry;
};

class TrapTest : public HostileUpdateTest, public ::testing::WithParamInterface<TrapCase> {};

TEST_P(TrapTest, FailsTheRunAndReachesNothingOutside) {
  tree.Write("upd/app.bin", "new");
  // Made for every case, not just for the device and the FIFO, because the second watch below
  // needs a folder to watch.
  std::filesystem::create_directories(tree.Path("upd/dev"));
  GetParam().plant(tree);
  Snapshot("app.bin|0|0|0\n" + std::string(GetParam().entry) + "|0|0|0\n");
  // Started after the planting, so that what is seen comes from the run and not from the test's
  // own preparations.
  test::AccessWatch outside(tree.Path("outside"));
  test::AccessWatch devices(tree.Path("upd/dev"));
  // An unarmed watch would report nothing, and the check for an empty list below would pass
  // without meaning anything.
  ASSERT_TRUE(outside.Armed());

  EXPECT_FALSE(Run());

  // Asked before tree.Read opens the secret, which would itself be an access in the watched
  // folder.
  EXPECT_THAT(outside.Seen(), IsEmpty());
  // Other events in upd/dev are allowed, since the run may look at the entry to learn what it is;
  // just the open of null is ruled out.
  EXPECT_THAT(devices.Seen(), Not(Contains("open null")));
  EXPECT_EQ(tree.Read("outside/secret"), "secret");
  // A failed run is not rolled back: the file copied before the bad entry stays new.
  EXPECT_EQ(tree.Read("inst/app.bin"), "new");
  EXPECT_FALSE(tree.Exists("inst/secret"));
  // Holds for LinkDeeperDown too, where lib is a real folder of the update: an entry that fails
  // leaves no empty folder in the installation.
  EXPECT_FALSE(tree.Exists("inst/lib"));
  EXPECT_FALSE(tree.Exists("inst/dev"));
  // The update's own files are gone; what its links pointed at is not.
  EXPECT_FALSE(tree.Exists("upd/app.bin"));
  EXPECT_FALSE(tree.Exists("upd/snap.txt"));
}

void LinkToFile(const test::TempTree& tree) {
  std::filesystem::create_symlink(tree.Path("outside/secret"), tree.Path("upd/secret"));
}
void LinkToFolder(const test::TempTree& tree) {
  std::filesystem::create_directory_symlink(tree.Path("outside"), tree.Path("upd/lib"));
}
// The target is resolved from the folder that holds the link, so "../outside" seen from upd is the
// same folder as in LinkToFolder, reached without an absolute path.
void RelativeLinkToFolder(const test::TempTree& tree) {
  std::filesystem::create_directory_symlink("../outside", tree.Path("upd/lib"));
}
void DeviceFile(const test::TempTree& tree) {
  // The null device: opening it would show up on the watch, reading it would copy nothing.
  ASSERT_EQ(mknod(tree.Path("upd/dev/null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
}
// Uses the name null as DeviceFile does, so one check on the watch serves both. A plain open of a
// FIFO for reading waits until a writer comes, and a run that tried it would hang here.
void Fifo(const test::TempTree& tree) {
  ASSERT_EQ(mkfifo(tree.Path("upd/dev/null").c_str(), 0666), 0);
}
void LinkDeeperDown(const test::TempTree& tree) {
  // A folder of the update holding a link to a folder outside, one level down.
  std::filesystem::create_directory(tree.Path("upd/lib"));
  // The link is the second folder of "lib\deeper\secret", so a look at the first folder of the
  // path alone would not find it.
  std::filesystem::create_directory_symlink(tree.Path("outside"), tree.Path("upd/lib/deeper"));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, TrapTest,
    ::testing::Values(TrapCase{"LinkToAFile", &LinkToFile, "secret"},
                      TrapCase{"LinkToAFolder", &LinkToFolder, "lib\\secret"},
                      TrapCase{"RelativeLinkToAFolder", &RelativeLinkToFolder, "lib\\secret"},
                      TrapCase{"LinkDeeperDown", &LinkDeeperDown, "lib\\deeper\\secret"},
                      TrapCase{"DeviceFile", &DeviceFile, "dev\\null"},
                      TrapCase{"Fifo", &Fifo, "dev\\null"}),
    [](const auto& info) { return std::string(info.param.name); });

// The worker's own moment between two files: the progress call before each file.
class SwapBeforeFile : public IReplaceProgress {
 public:
  SwapBeforeFile(int file, std::function<void()> swap) : file_(file), swap_(std::move(swap)) {}
  void SetProgress(int) override {
    // Counts the calls and ignores the value passed. With file 2 the first call does nothing and
    // the second swaps, before the second file is copied; the test for equality keeps later calls
    // from swapping again.
    if (++seen_ == file_) swap_();
  }

 private:
  int file_;
  std::function<void()> swap_;
  int seen_ = 0;
};

// A renamed folder stays the same folder to whoever has it open, while its old path now leads to
// linkTarget. The rename has to come first, because a link cannot be made under a name still in
// use.
void MoveAndLink(const test::TempTree& tree, const std::string& from, const std::string& aside,
                 const std::string& linkTarget) {
  std::filesystem::rename(tree.Path(from), tree.Path(aside));
  std::filesystem::create_directory_symlink(tree.Path(linkTarget), tree.Path(from));
}

// The owner of the update folder swaps a folder for a link to a look-alike tree of root-only
// files in the middle of the copy, before the second of two files.
struct SwapCase {
  const char* name;
  friend void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }
  void (*swap)(const test::TempTree& tree);
  bool replaced;  // the files of the folder seen at the start can still be reached
};

class FolderSwapTest : public HostileUpdateTest, public ::testing::WithParamInterface<SwapCase> {};

// Tells a run that holds on to the opened folder from one that goes back to its path: after the
// swap, the path leads to the look-alike tree.
TEST_P(FolderSwapTest, WorksInTheFolderOpenedAtTheStart) {
  // Replaces the fixture's path with a deeper one, so that there is a folder above upd that can be
  // swapped as well.
  params.snapshotFile = tree.U("home/a/upd/snap.txt");
  tree.Write("home/a/upd/snap.txt", "R\\\none|0|0|0\nlib\\two|0|0|0\n");
  tree.Write("home/a/upd/one", "one");
  tree.Write("home/a/upd/lib/two", "two");
  // Same snapshot and same names as the real update, so a run led astray would find all it needs
  // and succeed. The differing contents then tell which tree was read.
  tree.Write("evil/upd/snap.txt", "R\\\none|0|0|0\nlib\\two|0|0|0\n");
  tree.Write("evil/upd/one", "root one");
  tree.Write("evil/upd/lib/two", "root two");
  ASSERT_EQ(chmod(tree.Path("evil/upd/lib/two").c_str(), 0600), 0);
  test::AccessWatch evil(tree.Path("evil/upd"));
  test::AccessWatch evilLib(tree.Path("evil/upd/lib"));
  ASSERT_TRUE(evil.Armed() && evilLib.Armed());
  // File 2 is lib\two: the swap comes when the snapshot has been read and "one" is copied.
  SwapBeforeFile swapper(2, [&] { GetParam().swap(tree); });

  EXPECT_EQ(ReplaceFiles(params, files, swapper), GetParam().replaced);

  // Both watches are asked before the reads below, which open files in the same folders.
  EXPECT_THAT(evil.Seen(), IsEmpty());
  EXPECT_THAT(evilLib.Seen(), IsEmpty());
  EXPECT_EQ(tree.Read("evil/upd/lib/two"), "root two");
  // A run removes its snapshot at the end. Doing so by path would delete this one in the cases
  // FolderAbove and UpdateFolder, so it has to be there still.
  EXPECT_EQ(tree.Read("evil/upd/snap.txt").substr(0, 1), "R");
  EXPECT_EQ(tree.Read("inst/one"), "one");
  // Exists guards the read. In the failing case it is enough that the file is missing or is not
  // "two"; that "root two" was not read is shown by the watch on evil/upd/lib.
  EXPECT_EQ(tree.Exists("inst/lib/two") && tree.Read("inst/lib/two") == "two", GetParam().replaced);
}

// Moving upd or a folder above it leaves lib where it was inside the opened folder, so "two" is
// still found. In FolderInside lib itself leaves upd and a link takes its place; the link is not
// followed, so the run fails.
INSTANTIATE_TEST_SUITE_P(
    Swaps, FolderSwapTest,
    ::testing::Values(
        SwapCase{"FolderAbove", [](const auto& t) { MoveAndLink(t, "home/a", "home/b", "evil"); },
                 true},
        SwapCase{"UpdateFolder",
                 [](const auto& t) { MoveAndLink(t, "home/a/upd", "home/a/old", "evil/upd"); },
                 true},
        SwapCase{
            "FolderInside",
            [](const auto& t) { MoveAndLink(t, "home/a/upd/lib", "home/a/lib", "evil/upd/lib"); },
            false}),
    [](const auto& info) { return std::string(info.param.name); });

// Run as root, an update folder that another user can change is refused before anything in it
// is read.
struct OwnerCase {
  const char* name;
  friend void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }
  const char* folder;  // "upd" or the folder above it, "top"
  uid_t owner;
  // Set on the named folder alone; the other one of top and upd keeps the mode and owner it was
  // created with.
  mode_t mode;
  bool accepted;
};

class RootOwnerTest : public HostileUpdateTest, public ::testing::WithParamInterface<OwnerCase> {
 protected:
  void SetUp() override {
    // The skip returns from here, so the fixture's own setup does not run and neither does the
    // test body. Giving a folder to another user needs root as well.
    if (geteuid() != 0) GTEST_SKIP() << "the checks of a run as root need root";
    HostileUpdateTest::SetUp();
  }
};

TEST_P(RootOwnerTest, RefusesAFolderAnotherUserCanChange) {
  const auto& c = GetParam();
  params.snapshotFile = tree.U("top/upd/snap.txt");
  tree.Write("top/upd/snap.txt", "R\\\napp.bin|0|0|0\n");
  tree.Write("top/upd/app.bin", "new");
  ASSERT_EQ(chown(tree.Path(c.folder).c_str(), c.owner, 0), 0);
  ASSERT_EQ(chmod(tree.Path(c.folder).c_str(), c.mode), 0);
  // Watched from here on, when the files, owner and mode are in place.
  test::AccessWatch update(tree.Path("top/upd"));
  test::AccessWatch installation(tree.Path("inst"));

  EXPECT_EQ(Run(), c.accepted);

  // An accepted run reads and changes these files, so the checks below are for a refusal alone.
  if (c.accepted) return;
  // The folder itself has to be looked at to learn its owner and mode; the refusal must come
  // before the snapshot is opened.
  EXPECT_THAT(update.Seen(), Not(Contains("open snap.txt")));
  EXPECT_THAT(installation.Seen(), IsEmpty());
  EXPECT_EQ(tree.Read("inst/app.bin"), "old app");
  // A refused run does not clean up either, unlike one that fails in the middle of the copy.
  EXPECT_EQ(tree.Read("top/upd/app.bin"), "new");
}

// Any id but 0 would do: chown takes the number and needs no account behind it.
constexpr uid_t kNobody = 65534;

// The sticky bit keeps users from renaming or deleting what others own, but not from adding files.
// On the folder above, 01777 as on /tmp therefore protects root's upd and is accepted; on upd
// itself others could still put files in, so it is refused. 0757 and 0775 differ from 0755 just by
// one write bit.
INSTANTIATE_TEST_SUITE_P(
    Folders, RootOwnerTest,
    ::testing::Values(OwnerCase{"UpdateFolderOfAnotherUser", "top/upd", kNobody, 0755, false},
                      OwnerCase{"UpdateFolderOthersWrite", "top/upd", 0, 0757, false},
                      OwnerCase{"UpdateFolderGroupWrites", "top/upd", 0, 0775, false},
                      OwnerCase{"StickyUpdateFolder", "top/upd", 0, 01777, false},
                      OwnerCase{"FolderAboveOfAnotherUser", "top", kNobody, 0755, false},
                      OwnerCase{"FolderAboveOthersWrite", "top", 0, 0777, false},
                      OwnerCase{"StickyFolderAbove", "top", 0, 01777, true},
                      OwnerCase{"RootsOwn", "top/upd", 0, 0755, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Inside the installation another user planted a link; nothing may be written through it.
struct InstalledLinkCase {
  const char* name;
  friend void PrintTo(const InstalledLinkCase& c, std::ostream* os) { *os << c.name; }
  const char* link;    // in the installation
  const char* target;  // outside it
  const char* entry;
};

class InstalledLinkTest : public HostileUpdateTest,
                          public ::testing::WithParamInterface<InstalledLinkCase> {};

TEST_P(InstalledLinkTest, FailsTheRunAndWritesNothingOutside) {
  const auto& c = GetParam();
  tree.Write("upd/lib/a.so", "a");
  tree.Write("upd/lib/sub/b.so", "b");
  // All three update files exist in every case; the snapshot lists the one whose installed path
  // meets the link.
  tree.Write("upd/conf.ini", "conf");
  std::filesystem::create_directories(tree.Path("inst/lib"));
  // Making a link does not ask whether its target exists, which LinkToAMissingFile relies on.
  std::filesystem::create_symlink(tree.Path(c.target), tree.Path(c.link));
  Snapshot(std::string(c.entry) + "|0|0|0\n");
  test::AccessWatch outside(tree.Path("outside"));

  EXPECT_FALSE(Run());

  EXPECT_THAT(outside.Seen(), IsEmpty());
  EXPECT_EQ(tree.Read("outside/secret"), "secret");
  // Counts what lies in outside: the secret alone. Writing through the link to the missing file
  // would create outside/new and make it 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree.Path("outside")), {}), 1);
  // The planted link is left as it was, not replaced by the update's file. is_symlink looks at the
  // link itself, so this works with a missing target too.
  EXPECT_TRUE(std::filesystem::is_symlink(tree.Path(c.link)));
}

INSTANTIATE_TEST_SUITE_P(
    Links, InstalledLinkTest,
    ::testing::Values(InstalledLinkCase{"FolderLink", "inst/lib/sub", "outside", "lib\\sub\\b.so"},
                      InstalledLinkCase{"FileLink", "inst/conf.ini", "outside/secret", "conf.ini"},
                      InstalledLinkCase{"LinkToAMissingFile", "inst/conf.ini", "outside/new",
                                        "conf.ini"}),
    [](const auto& info) { return std::string(info.param.name); });

// An update unpacked under umask 000: group and others never get write permission.
class WideModeTest : public HostileUpdateTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(WideModeTest, WriteStaysWithTheOwner) {
  tree.Write("upd/new/file", "file");
  ASSERT_EQ(chmod(tree.Path("upd/new/file").c_str(), GetParam().source), 0);
  ASSERT_EQ(chmod(tree.Path("upd/new").c_str(), 0777), 0);
  Snapshot("new\\file|0|0|0\n");
  ASSERT_TRUE(Run());
  EXPECT_EQ(ModeOf("inst/new/file"), GetParam().installed);
  EXPECT_EQ(ModeOf("inst/new"), 0755u);
}

// Again source & 0755: 0666 becomes 0644 and 0664 does too, while 0700 and 0640 hold no write bit
// for group or others and pass unchanged.
INSTANTIATE_TEST_SUITE_P(Modes, WideModeTest,
                         ::testing::Values(ModeCase{"Document", 0666, 0644},
                                           ModeCase{"Program", 0777, 0755},
                                           ModeCase{"GroupWritable", 0664, 0644},
                                           ModeCase{"OwnerOnlyProgram", 0700, 0700},
                                           ModeCase{"GroupReadOnly", 0640, 0640}),
                         [](const auto& info) { return std::string(info.param.name); });

// The moment between the look at an update file and its open: a link or a FIFO put there in
// its place is never followed or read.
struct LookedSwapCase {
  const char* name;
  friend void PrintTo(const LookedSwapCase& c, std::ostream* os) { *os << c.name; }
  // Called when upd/app.bin has just been removed; it puts something else under that name.
  void (*plant)(const test::TempTree& tree);
};

class LookThenOpenTest : public HostileUpdateTest,
                         public ::testing::WithParamInterface<LookedSwapCase> {};

TEST_P(LookThenOpenTest, WhatIsSwappedInIsNeverOpened) {
  tree.Write("upd/app.bin", "new");
  Snapshot("app.bin|0|0|0\n");
  // Made before the watch starts: only what the run does to it counts.
  ASSERT_EQ(mkfifo(tree.Path("outside/fifo").c_str(), 0600), 0);
  bool swapped = false;
  test::NiceFileOps racing([&](const std::string& name) {
    // Other names return before the flag is touched. The first call for app.bin finds false, sets
    // it and goes on; a later one finds true and returns, so the swap happens once.
    if (name != "app.bin" || std::exchange(swapped, true)) return;
    // Needed first, as neither a link nor a FIFO can be made over an existing name.
    std::filesystem::remove(tree.Path("upd/app.bin"));
    GetParam().plant(tree);
  });
  test::AccessWatch outside(tree.Path("outside"));

  EXPECT_FALSE(ReplaceFiles(params, racing, progress));

  // Without this, a run that failed before it came to app.bin would pass the test too.
  EXPECT_TRUE(swapped);
  EXPECT_THAT(outside.Seen(), IsEmpty());
  // The failed copy must not cost the installed file its content.
  EXPECT_EQ(tree.Read("inst/app.bin"), "old app");
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, LookThenOpenTest,
    ::testing::Values(LookedSwapCase{"LinkToAFile",
                                     [](const auto& t) {
                                       std::filesystem::create_symlink(t.Path("outside/secret"),
                                                                       t.Path("upd/app.bin"));
                                     }},
                      LookedSwapCase{"LinkToAFifo",
                                     [](const auto& t) {
                                       std::filesystem::create_symlink(t.Path("outside/fifo"),
                                                                       t.Path("upd/app.bin"));
                                     }},
                      LookedSwapCase{"Fifo",
                                     [](const auto& t) {
                                       ASSERT_EQ(mkfifo(t.Path("upd/app.bin").c_str(), 0600), 0);
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lira
