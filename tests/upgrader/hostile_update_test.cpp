// An update folder that another user could write, run over as root: nothing in it may reach
// outside it, and no special mode bit may reach the installation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <string>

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

class HostileUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Write("inst/app.bin", "old app");
    tree.Write("outside/secret", "secret");
    params.installFolder = tree.U("inst");
    params.snapshotFile = tree.U("upd/snap.txt");
  }

  void Snapshot(const std::string& entries) { tree.Write("upd/snap.txt", "R\\\n" + entries); }
  bool Run() { return ReplaceFiles(params, files, progress); }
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

struct ModeCase {
  const char* name;
  friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
  mode_t source;
  mode_t installed;
};

class SpecialBitsTest : public HostileUpdateTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SpecialBitsTest, NeverReachTheInstallation) {
  tree.Write("upd/app.bin", "new");
  tree.Write("upd/tools/bin/run", "run");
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

INSTANTIATE_TEST_SUITE_P(Modes, SpecialBitsTest,
                         ::testing::Values(ModeCase{"SetUid", 04755, 0755},
                                           ModeCase{"SetGid", 02750, 0750},
                                           ModeCase{"Sticky", 01777, 0755},
                                           ModeCase{"All", 07711, 0711},
                                           ModeCase{"Plain", 0700, 0700}),
                         [](const auto& info) { return std::string(info.param.name); });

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
  void (*plant)(const test::TempTree& tree);
  const char* entry;
};

class TrapTest : public HostileUpdateTest, public ::testing::WithParamInterface<TrapCase> {};

TEST_P(TrapTest, FailsTheRunAndReachesNothingOutside) {
  tree.Write("upd/app.bin", "new");
  std::filesystem::create_directories(tree.Path("upd/dev"));
  GetParam().plant(tree);
  Snapshot("app.bin|0|0|0\n" + std::string(GetParam().entry) + "|0|0|0\n");
  test::AccessWatch outside(tree.Path("outside"));
  test::AccessWatch devices(tree.Path("upd/dev"));
  ASSERT_TRUE(outside.Armed());

  EXPECT_FALSE(Run());

  EXPECT_THAT(outside.Seen(), IsEmpty());
  EXPECT_THAT(devices.Seen(), Not(Contains("open null")));
  EXPECT_EQ(tree.Read("outside/secret"), "secret");
  EXPECT_EQ(tree.Read("inst/app.bin"), "new");
  EXPECT_FALSE(tree.Exists("inst/secret"));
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
void RelativeLinkToFolder(const test::TempTree& tree) {
  std::filesystem::create_directory_symlink("../outside", tree.Path("upd/lib"));
}
void DeviceFile(const test::TempTree& tree) {
  // The null device: opening it would show up on the watch, reading it would copy nothing.
  ASSERT_EQ(mknod(tree.Path("upd/dev/null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
}
void Fifo(const test::TempTree& tree) {
  ASSERT_EQ(mkfifo(tree.Path("upd/dev/null").c_str(), 0666), 0);
}
void LinkDeeperDown(const test::TempTree& tree) {
  // A folder of the update holding a link to a folder outside, one level down.
  std::filesystem::create_directory(tree.Path("upd/lib"));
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

}  // namespace
}  // namespace lira
