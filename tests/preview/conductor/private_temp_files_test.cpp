// The refresh's private copies: written only into a folder no one else can write to, through
// the descriptor that created them, and removed when their owner ends.
#include "preview/conductor/private_temp_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_folder.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

namespace fs = std::filesystem;

constexpr char kMailBytes[] = "\xEF\xBB\xBF<p>private</p>";
constexpr uid_t kOtherUser = 65534;  // nobody

std::size_t Entries(const std::string& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

// Another user's trick: the new file is swapped for a link to one of the victim's files between
// its creation and the write.
TEST(PrivateTempFiles, ALinkPlantedAfterCreationIsNotWrittenThrough) {
  const test::TempFolder dir;
  const std::string victim = dir.Write("victim.txt", "keep me");
  const std::string temp = dir.MakeFolder("temp");
  chmod(temp.c_str(), 0700);
  bool planted = false;
  PrivateTempFiles files([&](const std::string& path) {
    planted = unlink(path.c_str()) == 0 && symlink(victim.c_str(), path.c_str()) == 0;
  });
  const std::u16string written = files.Write(FromUtf8(temp), u"<p>private</p>");
  ASSERT_TRUE(planted);
  EXPECT_FALSE(written.empty()) << "written to the file it created, now unnamed";
  EXPECT_EQ(test::TempFolder::Read(victim), "keep me");
}

TEST(PrivateTempFiles, WritesAPrivateFileAndRemovesItWhenDone) {
  const test::TempFolder dir;
  const std::string temp = dir.MakeFolder("temp");
  chmod(temp.c_str(), 0755);
  const std::string others = dir.Write("temp/other.html", "not ours");
  std::u16string first;
  {
    PrivateTempFiles files;
    first = files.Write(FromUtf8(temp + "/"), u"<p>private</p>");
    const std::u16string second = files.Write(FromUtf8(temp), u"<p>private</p>");
    ASSERT_FALSE(first.empty());
    ASSERT_NE(first, second);
    EXPECT_EQ(fs::path(ToUtf8(first)).parent_path(), fs::path(temp));
    EXPECT_EQ(test::TempFolder::Read(ToUtf8(first)), kMailBytes);
    struct stat info {};
    ASSERT_EQ(lstat(ToUtf8(first).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(Entries(temp), 3u);
  }
  EXPECT_FALSE(fs::exists(ToUtf8(first)));
  EXPECT_EQ(Entries(temp), 1u) << "only its own copies are removed";
  EXPECT_TRUE(fs::exists(others));
}

// A folder someone else could put or swap names in is not used at all.
TEST(PrivateTempFiles, RefusesFoldersOthersCanWriteTo) {
  const test::TempFolder dir;
  struct Row {
    const char* name;
    mode_t mode;
  };
  for (const Row row :
       {Row{"group-writable", 0770}, Row{"world-writable", 0777}, Row{"shared-sticky", 01777}}) {
    const std::string temp = dir.MakeFolder(row.name);
    chmod(temp.c_str(), row.mode);
    PrivateTempFiles files;
    EXPECT_TRUE(files.Write(FromUtf8(temp), u"<p>private</p>").empty()) << row.name;
    EXPECT_EQ(Entries(temp), 0u) << row.name;
  }
  const std::string target = dir.MakeFolder("target");
  chmod(target.c_str(), 0700);
  const std::string link = dir.File("link");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  PrivateTempFiles files;
  for (const std::string& folder : {link, link + "/", dir.Write("plain", "x"), std::string()}) {
    EXPECT_TRUE(files.Write(FromUtf8(folder), u"<p>private</p>").empty()) << folder;
  }
  EXPECT_EQ(Entries(target), 0u);
}

TEST(PrivateTempFiles, RefusesAnotherUsersFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  const test::TempFolder dir;
  const std::string temp = dir.MakeFolder("theirs");
  chmod(temp.c_str(), 0755);
  ASSERT_EQ(chown(temp.c_str(), kOtherUser, kOtherUser), 0);
  PrivateTempFiles files;
  EXPECT_TRUE(files.Write(FromUtf8(temp), u"<p>private</p>").empty());
  EXPECT_EQ(Entries(temp), 0u);
}

}  // namespace
}  // namespace lira
