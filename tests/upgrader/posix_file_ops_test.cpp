/*
 * Copies a real file with PosixFileOps from one file system to another and compares content, size
 * and mode. The fixture mounts a tmpfs on one of two folders of the test tree, while the other
 * stays on the tree's own file system. Both folders have to be opened before CopyFile, which gets
 * a name that is relative to each of them. Where mounting is not permitted, the cases are skipped.
 */
#include <errno.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "support/temp_tree.h"
#include "upgrader/file_ops.h"

namespace lira {
namespace {

// A copy between two file systems, where copy_file_range refuses with EXDEV and the plain
// read-and-write loop has to take over: an update in a home folder, an installation in /opt.
struct CrossCopyCase {
  const char* name;
  friend void PrintTo(const CrossCopyCase& c, std::ostream* os) { *os << c.name; }
  const char* from;  // folder of the update file: "disk" or "tmpfs"
  const char* to;
  std::size_t size;
  mode_t mode;
};

class CrossFileSystemCopyTest : public ::testing::TestWithParam<CrossCopyCase> {
 protected:
  // The mount points must exist before the mount. After unshare, mounts can still spread to the
  // old namespace if "/" is shared, so the whole tree is made private before the tmpfs is mounted.
  void SetUp() override {
    std::filesystem::create_directories(tree.Path("disk"));
    std::filesystem::create_directories(tree.Path("tmpfs"));
    // A private mount namespace, so that the mount never outlives this process.
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("lira-test", tree.Path("tmpfs").c_str(), "tmpfs", 0, "size=64m,mode=0755") != 0) {
      // The chain stops at the first call that fails, so errno belongs to that call.
      GTEST_SKIP() << "mounting a tmpfs needs root: " << std::strerror(errno);
    }
    mounted = true;
  }
  void TearDown() override {
    // TearDown runs after a skip too, hence the flag. MNT_DETACH takes the mount away even while
    // something in it is open, where a plain unmount would report it as busy.
    if (mounted) umount2(tree.Path("tmpfs").c_str(), MNT_DETACH);
  }

  static std::string Bytes(std::size_t size) {
    std::string bytes(size, '\0');
    // The product alone repeats every 256 bytes; the shifted index changes the pattern every 4096.
    // Byte 0 is 0 and byte 4096 is 1, so a block that is lost or written twice next to its
    // neighbour shows up.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131) ^ (i >> 12));
    return bytes;
  }

  test::TempTree tree;
  PosixFileOps files;
  bool mounted = false;
};

TEST_P(CrossFileSystemCopyTest, CopiesBytesAndMode) {
  const auto& c = GetParam();
  const std::string from = std::string(c.from) + "/file";
  const std::string to = std::string(c.to) + "/file";
  const std::string bytes = Bytes(c.size);
  tree.Write(from, bytes);
  ASSERT_EQ(chmod(tree.Path(from).c_str(), c.mode), 0);
  // An older file is in the way of the copy. In the empty cases its three bytes must be gone, or
  // the size check fails.
  tree.Write(to, "old");
  struct stat fromFs {
  }, toFs{};
  ASSERT_EQ(stat(tree.Path(c.from).c_str(), &fromFs), 0);
  ASSERT_EQ(stat(tree.Path(c.to).c_str(), &toFs), 0);
  // On a single file system the kernel could do the copy itself, and the fallback would go
  // untested.
  ASSERT_NE(fromFs.st_dev, toFs.st_dev);

  ASSERT_TRUE(files.OpenUpdate(tree.U(c.from)));
  ASSERT_TRUE(files.OpenInstallation(tree.U(c.to)));
  ASSERT_TRUE(files.CopyFile(u"file"));

  // Compared inside EXPECT_TRUE, so a failure does not print megabytes of content.
  EXPECT_TRUE(tree.Read(to) == bytes) << "the copy differs from its source";
  struct stat copied {};
  ASSERT_EQ(stat(tree.Path(to).c_str(), &copied), 0);
  // The modes in the list have no bits outside 0755, so they are expected back unchanged.
  EXPECT_EQ(copied.st_mode & 07777, c.mode);
  EXPECT_EQ(static_cast<std::size_t>(copied.st_size), c.size);
}

// Both directions, each with a large and an empty file. The large size is 6291456 + 4099 = 6295555
// bytes, 3 past a multiple of 4096, so the last block is a partial one.
INSTANTIATE_TEST_SUITE_P(
    Files, CrossFileSystemCopyTest,
    ::testing::Values(CrossCopyCase{"LargeIntoTmpfs", "disk", "tmpfs", (6u << 20) + 4099, 0755},
                      CrossCopyCase{"LargeOntoDisk", "tmpfs", "disk", (6u << 20) + 4099, 0640},
                      CrossCopyCase{"EmptyIntoTmpfs", "disk", "tmpfs", 0, 0600},
                      CrossCopyCase{"EmptyOntoDisk", "tmpfs", "disk", 0, 0644}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lira
