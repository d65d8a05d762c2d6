/*
 * Runs ReplaceFiles on a scratch tree, with the installation in inst and the update in upd, and
 * checks the result, the files left on both sides and the reported progress. A test first puts the
 * snapshot and its sources in place, usually through Update, and then calls Run, which reads the
 * paths from the shared params. The parameterised suites reuse this fixture for entries that leave
 * the target and for snapshots that name no update. Path cleaning, the check on which folder may
 * be deleted and the client's path are tested by direct calls.
 */
#include "upgrader/replace_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "access_watch.h"
#include "fault_file_ops.h"
#include "support/temp_tree.h"
#include "upgrader/folder_identity.h"
#include "upgrader/unique_fd.h"

namespace lira {
namespace {

using ::testing::_;
using ::testing::IsEmpty;
using ::testing::Return;

// Keeps the values in call order, so a test can compare the whole sequence or show that no
// progress was reported.
class RecordingProgress : public IReplaceProgress {
 public:
  void SetProgress(int percent) override { positions.push_back(percent); }
  std::vector<int> positions;
};

class ReplaceFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Write("inst/app.bin", "old app");
    params.installFolder = tree.U("inst");
    // Only the path is set here. Neither upd nor the snapshot exists until a test writes it.
    params.snapshotFile = tree.U("upd/snap.txt");
  }

  // Writes the snapshot (root line first) and the listed source files.
  void Update(const std::string& lines, const std::vector<std::string>& files) {
    tree.Write("upd/snap.txt", lines);
    // The content carries the file's own name, so a copy that lands under the wrong name is
    // noticed.
    for (const auto& f : files) tree.Write("upd/" + f, "new " + f);
  }
  bool Run() { return ReplaceFiles(params, files, progress); }

  // Declared first and so destroyed last: the folder is removed after the other members are gone.
  test::TempTree tree;
  test::NiceFileOps files;
  RecordingProgress progress;
  UpgradeParams params;
};

TEST_F(ReplaceFilesTest, ReplacesAllAndRemovesTheUpdateFolder) {
  Update(
      "C:\\Zelq\\\r\napp.bin|0|0|0\r\nlib\\a.so|0|0|0\r\nlib\\b.so|0|0|0\r\nnew\\dir\\c|0|0|0\r\n",
      {"app.bin", "lib/a.so", "lib/b.so", "new/dir/c"});
  EXPECT_TRUE(Run());
  EXPECT_EQ(tree.Read("inst/app.bin"), "new app.bin");
  EXPECT_EQ(tree.Read("inst/lib/b.so"), "new lib/b.so");
  EXPECT_EQ(tree.Read("inst/new/dir/c"), "new new/dir/c");
  EXPECT_FALSE(tree.Exists("upd"));
  // Progress is reported as each file's turn comes, not after it: 0/4, 1/4, 2/4 and 3/4 of 100. A
  // finished run therefore does not report 100.
  EXPECT_EQ(progress.positions, (std::vector<int>{0, 25, 50, 75}));
}

TEST_F(ReplaceFilesTest, TargetMissingChangesNothing) {
  Update("R\\\napp.bin|0|0|0\n", {"app.bin"});
  params.installFolder = tree.U("nowhere");
  EXPECT_FALSE(Run());
  // An empty folder name has to fail like a missing folder. The snapshot must have survived the
  // first run for this one to test that.
  params.installFolder.clear();
  EXPECT_FALSE(Run());
  EXPECT_TRUE(tree.Exists("upd/snap.txt"));
}

// There is no rollback: app.bin stays replaced, the entry without a source ends the run, and the
// later entry is not copied although its source exists. The update folder goes even though the run
// failed, because the first listed file was there.
TEST_F(ReplaceFilesTest, MissingFileStopsTheRunAndKeepsWhatWasReplaced) {
  Update("R\\\napp.bin|0|0|0\ngone|0|0|0\nlater|0|0|0\n", {"app.bin", "later"});
  EXPECT_FALSE(Run());
  EXPECT_EQ(tree.Read("inst/app.bin"), "new app.bin");
  EXPECT_FALSE(tree.Exists("inst/later"));
  EXPECT_FALSE(tree.Exists("upd"));
}

TEST_F(ReplaceFilesTest, EmptyFieldOneNamesTheFolderAndFails) {
  Update("R\\\n|0|0|0\n", {});
  EXPECT_FALSE(Run());
}

TEST_F(ReplaceFilesTest, RootWithoutBackslashCutsOneMoreCharacter) {
  // "R" lacks the closing backslash, so the first character of the entry is dropped as if it were
  // the separator: "Xapp.bin" is taken as "app.bin".
  Update("R\nXapp.bin|0|0|0\n", {"app.bin"});
  EXPECT_TRUE(Run());
  EXPECT_EQ(tree.Read("inst/app.bin"), "new app.bin");
}

TEST_F(ReplaceFilesTest, LongRelativeNamesAreCutTo260) {
  const std::string dir(100, 'd');
  // The full name has 100 + 1 + 100 + 1 + 100 = 302 characters. At 260 the two folders and their
  // slashes take 202, which leaves 58 of the 100 f's.
  const std::string full = dir + "/" + dir + "/" + std::string(100, 'f');
  const std::string cut = full.substr(0, kMaxRelativeName);
  // The source is written under the cut name only, so the run succeeds only if the cut applies to
  // reading as well as to writing.
  Update("R\\\n" + full + "|0|0|0\n", {cut});
  EXPECT_TRUE(Run());
  EXPECT_EQ(tree.Read("inst/" + cut), "new " + cut);
}

struct TraversalCase {
  const char* name;
  friend void PrintTo(const TraversalCase& c, std::ostream* os) { *os << c.name; }
  const char* entry;
};

// The fixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class TraversalTest : public ReplaceFilesTest,
                      public ::testing::WithParamInterface<TraversalCase> {};

TEST_P(TraversalTest, EntryLeavingTheTargetFailsTheRun) {
  tree.Write("upd/evil", "evil");
  // This is the file that "../evil" reaches from inst as well as from upd. Its content shows
  // whether anything was written outside the target.
  tree.Write("evil", "outside");
  // The bad entry comes first and a valid one follows, so app.bin keeping its old content shows
  // that the run ends there instead of skipping the entry.
  Update(std::string("R\\\n") + GetParam().entry + "|0|0|0\napp.bin|0|0|0\n", {"app.bin"});
  EXPECT_FALSE(Run());
  EXPECT_EQ(tree.Read("evil"), "outside");
  EXPECT_EQ(tree.Read("inst/app.bin"), "old app");
}

// ParentInside goes down one folder and up two, so it ends beside inst although it starts with an
// ordinary name.
INSTANTIATE_TEST_SUITE_P(Entries, TraversalTest,
                         ::testing::Values(TraversalCase{"Parent", "..\\evil"},
                                           TraversalCase{"ParentInside", "lib\\..\\..\\evil"},
                                           TraversalCase{"SlashParent", "../evil"},
                                           TraversalCase{"Absolute", "\\tmp\\evil"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only a whole component ".." is refused; dots within a name, as in "a..b", are kept. "a\\.." is
// refused too, although it would not leave the folder.
TEST(SafeRelativePathTest, KeepsOrdinaryNames) {
  EXPECT_EQ(SafeRelativePath(u"lib\\a..b\\.x"), u"lib/a..b/.x");
  EXPECT_EQ(SafeRelativePath(u"..."), u"...");
  EXPECT_EQ(SafeRelativePath(u".."), std::nullopt);
  EXPECT_EQ(SafeRelativePath(u"a\\.."), std::nullopt);
}

// A snapshot that names no update: the folder it was to lie in may hold anything at all.
struct NoUpdateCase {
  const char* name;
  friend void PrintTo(const NoUpdateCase& c, std::ostream* os) { *os << c.name; }
  // Called once upd has been filled, to put something in the snapshot's place. A plain pointer is
  // enough because the lambdas below capture nothing.
  void (*plant)(const test::TempTree& tree);
};

class NoUpdateTest : public ReplaceFilesTest, public ::testing::WithParamInterface<NoUpdateCase> {};

TEST_P(NoUpdateTest, FailsAndTouchesNothing) {
  tree.Write("upd/app.bin", "new");
  tree.Write("upd/documents/letter.txt", "letter");
  GetParam().plant(tree);
  // Set up after planting and just before the run, so that only what ReplaceFiles does is
  // recorded.
  test::AccessWatch installation(tree.Path("inst"));
  // A watch that could not be set reports no events, and the check for silence below would then
  // pass without proving anything.
  ASSERT_TRUE(installation.Armed());

  EXPECT_FALSE(Run());

  // Has to come before the reads below, which would be recorded as events themselves.
  EXPECT_THAT(installation.Seen(), IsEmpty());
  EXPECT_TRUE(progress.positions.empty());
  EXPECT_EQ(tree.Read("inst/app.bin"), "old app");
  EXPECT_EQ(tree.Read("upd/app.bin"), "new");
  EXPECT_EQ(tree.Read("upd/documents/letter.txt"), "letter");
}

void NoSnapshot(const test::TempTree&) {}
void WriteSnapshot(const test::TempTree& tree, const std::string& text) {
  tree.Write("upd/snap.txt", text);
}
void FolderInItsPlace(const test::TempTree& tree) {
  std::filesystem::create_directory(tree.Path("upd/snap.txt"));
}
// Opening a FIFO for reading normally blocks until a writer appears, and none does here. The test
// would hang if the snapshot were opened that way.
void FifoInItsPlace(const test::TempTree& tree) {
  // A failed ASSERT leaves only this helper, not the test that called it.
  ASSERT_EQ(mkfifo(tree.Path("upd/snap.txt").c_str(), 0600), 0);
}
void LinkInItsPlace(const test::TempTree& tree) {
  // The link leads to a valid snapshot whose app.bin does lie in upd, so following it would give a
  // successful run. Failure shows that the link itself is refused.
  tree.Write("elsewhere/snap.txt", "R\\\napp.bin|0|0|0\n");
  std::filesystem::create_symlink(tree.Path("elsewhere/snap.txt"), tree.Path("upd/snap.txt"));
}

// The text cases each lack one part: everything, the entries, the root line, or an entry that can
// be used.
INSTANTIATE_TEST_SUITE_P(
    Snapshots, NoUpdateTest,
    ::testing::Values(
        NoUpdateCase{"Missing", &NoSnapshot}, NoUpdateCase{"Folder", &FolderInItsPlace},
        NoUpdateCase{"Unreadable", &FifoInItsPlace}, NoUpdateCase{"Link", &LinkInItsPlace},
        NoUpdateCase{"Empty", [](const auto& t) { WriteSnapshot(t, ""); }},
        NoUpdateCase{"RootOnly", [](const auto& t) { WriteSnapshot(t, "R\\\n"); }},
        NoUpdateCase{"EmptyRootLine", [](const auto& t) { WriteSnapshot(t, "\napp.bin|0|0|0\n"); }},
        NoUpdateCase{"NoValidEntry",
                     [](const auto& t) { WriteSnapshot(t, "R\\\nbroken line\n|x|0|0\n"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplaceFilesTest, CopiedFilesAreFlushedBeforeTheUpdateGoes) {
  Update("R\\\napp.bin|0|0|0\n", {"app.bin"});
  ::testing::InSequence order;
  // Each call is expected exactly once and in this order. If the update were deleted first, a
  // power loss could take both the sources and the copies not yet on disk.
  EXPECT_CALL(files, Flush());
  EXPECT_CALL(files, DeleteUpdateFiles(_));
  EXPECT_TRUE(Run());
}

TEST_F(ReplaceFilesTest, UpdateFolderHoldingTheTargetStays) {
  // The snapshot lies in the folder that holds the installation.
  tree.Write("snap.txt", "R\\\napp.bin|0|0|0\n");
  tree.Write("app.bin", "new");
  // The update folder is the one that holds the snapshot, here the root of the tree with inst
  // inside it. The copy is still made, but the clean-up leaves the snapshot alone.
  params.snapshotFile = tree.U("snap.txt");
  EXPECT_TRUE(Run());
  EXPECT_EQ(tree.Read("inst/app.bin"), "new");
  EXPECT_TRUE(tree.Exists("snap.txt"));
}

// Asks IsDeletableUpdateFolder directly, with open folders, so nothing is deleted here. One update
// folder lies in the home folder and one inside the installation; both are allowed.
class DeletionGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(tree.Path("home/user/upd"));
    std::filesystem::create_directories(tree.Path("opt/zelq/upd"));
  }
  // Links are followed, as O_NOFOLLOW is not given; the link test below needs that. O_DIRECTORY
  // makes the open fail for anything but a folder.
  static UniqueFd Open(const std::string& path) {
    return UniqueFd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
  // A folder that cannot be opened also gives false, so a path expected to be refused must exist
  // in the tree.
  bool Deletable(const std::string& source, const std::string& target = "opt/zelq") {
    const UniqueFd update = Open(tree.Path(source));
    const UniqueFd installation = Open(tree.Path(target));
    return update.ok() &&
           IsDeletableUpdateFolder(update.get(), installation.get(), tree.Path("home/user"));
  }

  test::TempTree tree;
};

TEST_F(DeletionGuardTest, OnlyARealUpdateFolder) {
  EXPECT_TRUE(Deletable("home/user/upd/"));
  EXPECT_TRUE(Deletable("opt/zelq/upd/"));
  EXPECT_FALSE(Deletable("home/user/"));
  EXPECT_FALSE(Deletable("home/"));
  EXPECT_FALSE(Deletable("opt/zelq/"));
  EXPECT_FALSE(Deletable("opt/"));
  // Leads back to opt/zelq, so the installation has to be recognised however the path is spelled.
  EXPECT_FALSE(Deletable("opt/zelq/upd/..//"));
  const UniqueFd installation = Open(tree.Path("opt/zelq"));
  // The temporary descriptor stays open until the end of the full expression, and so for the whole
  // call.
  EXPECT_FALSE(IsDeletableUpdateFolder(Open("/").get(), installation.get(), ""));
  // With no home folder given, and /proc neither the installation nor above it, the refusal must
  // rest on something else.
  EXPECT_FALSE(IsDeletableUpdateFolder(Open("/proc").get(), installation.get(), ""));
}

// Told apart by device and inode: neither a link nor a second name of the same folder (a bind
// mount) hides the installation or the home folder.
TEST_F(DeletionGuardTest, LinkToTheTargetIsSeenThrough) {
  std::filesystem::create_directory_symlink(tree.Path("opt/zelq"), tree.Path("home/user/upd/link"));
  EXPECT_FALSE(Deletable("home/user/upd/link/"));
  // By its path this lies in the installation's upd, but it opens the folder above the home
  // folder, which is refused like the home folder itself.
  std::filesystem::create_directory_symlink(tree.Path("home"), tree.Path("opt/zelq/upd/home"));
  EXPECT_FALSE(Deletable("opt/zelq/upd/home/"));
}

TEST(ClientProgramPathTest, JoinsWithOneSeparator) {
  UpgradeParams params;
  params.clientExe = u"Morvel";
  params.installFolder = u"/opt/zelq";
  EXPECT_EQ(ClientProgramPath(params), u"/opt/zelq/Morvel");
  params.installFolder = u"/opt/zelq/";
  EXPECT_EQ(ClientProgramPath(params), u"/opt/zelq/Morvel");
}

}  // namespace
}  // namespace lira
