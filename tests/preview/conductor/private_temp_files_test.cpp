// The refresh's private copies: written only into a folder where no one else can rename or remove
// them, as new files through the descriptor that created them, and removed when their owner ends.
#include "preview/conductor/private_temp_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_folder.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

namespace fs = std::filesystem;

constexpr char kMailBytes[] = "\xEF\xBB\xBF<p>private</p>";
constexpr uid_t kOtherUser = 65534;  // nobody
constexpr uid_t kThirdUser = 65533;

// The mode a file gets is then the code's alone.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : saved_(umask(mask)) {}
  ~ScopedUmask() { umask(saved_); }

 private:
  mode_t saved_;
};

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
  PrivateTempFiles files({.named = {}, .created = [&](const std::string& path) {
                            planted = unlink(path.c_str()) == 0 &&
                                      symlink(victim.c_str(), path.c_str()) == 0;
                          }});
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
    const ScopedUmask open(0);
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

// Another user's trick: a name is taken between its choice and the file's creation, by a link
// to one of the victim's files or a file whose reader waits for the mail.
TEST(PrivateTempFiles, ANameTakenBeforeCreationIsNeverWrittenThrough) {
  const test::TempFolder dir;
  const std::string temp = dir.MakeFolder("temp");
  chmod(temp.c_str(), 0700);
  const std::string victim = dir.Write("victim.txt", "keep me");
  struct Row {
    const char* what;
    int (*plant)(const char* victim, const char* path);
  };
  for (const Row row :
       {Row{"hard link to the victim", &link}, Row{"symbolic link to the victim", &symlink},
        Row{"someone's empty file",
            [](const char*, const char* path) { return mknod(path, S_IFREG | 0666, 0); }}}) {
    SCOPED_TRACE(row.what);
    std::string planted;
    PrivateTempFiles files({.named =
                                [&](const std::string& path) {
                                  if (planted.empty() &&
                                      row.plant(victim.c_str(), path.c_str()) == 0)
                                    planted = path;
                                },
                            .created = {}});
    const std::string written = ToUtf8(files.Write(FromUtf8(temp), u"<p>private</p>"));
    ASSERT_FALSE(planted.empty());
    EXPECT_FALSE(written.empty()) << "another name is tried";
    EXPECT_NE(written, planted);
    EXPECT_EQ(test::TempFolder::Read(victim), "keep me");
    EXPECT_EQ(test::TempFolder::Read(planted).find("private"), std::string::npos)
        << "the mail went into the planted name";
    unlink(planted.c_str());
  }
}

// Runs a write as `user` in a process of its own, where this one is root; else as this user.
// Whether a file was written.
bool WritesAs(uid_t user, const std::string& folder) {
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(user) != 0 || setuid(user) != 0)) _exit(2);
    bool written = false;
    {
      PrivateTempFiles files;
      written = !files.Write(FromUtf8(folder), u"<p>private</p>").empty();
    }
    _exit(written ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// The folders a client may hand over, seen by a user who is not root: files are made where no
// one else can rename or remove them, the system's shared one too.
TEST(PrivateTempFiles, WritesWhereOnlyTheOwnerMayRemoveTheFile) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give folders to other users";
  const test::TempFolder dir;
  chmod(dir.Path().c_str(), 0755);
  struct Row {
    const char* name;
    uid_t owner;
    mode_t mode;
    bool accepted;
  };
  for (const Row row :
       {Row{"the-users-private", kOtherUser, 0700, true}, Row{"sticky-and-roots", 0, 01777, true},
        Row{"another-users", kThirdUser, 01777, false},
        Row{"world-writable-without-sticky", kOtherUser, 0777, false},
        Row{"roots-world-writable-without-sticky", 0, 0777, false}}) {
    const std::string temp = dir.MakeFolder(row.name);
    ASSERT_EQ(chown(temp.c_str(), row.owner, row.owner), 0);
    chmod(temp.c_str(), row.mode);
    EXPECT_EQ(WritesAs(kOtherUser, temp), row.accepted) << row.name;
    EXPECT_EQ(Entries(temp), 0u) << row.name;
  }
}

TEST(PrivateTempFiles, WritesInTheSystemsTemporaryFolder) {
  struct stat info {};
  ASSERT_EQ(lstat("/tmp", &info), 0);
  ASSERT_TRUE(S_ISDIR(info.st_mode) && info.st_uid == 0 && (info.st_mode & 01777) == 01777)
      << "/tmp is root's, sticky and writable by all on this system";
  EXPECT_TRUE(WritesAs(kOtherUser, "/tmp"));
}

// A folder someone else could swap names in, or give to another user, is not used at all.
TEST(PrivateTempFiles, RefusesFoldersOthersCanWriteTo) {
  const test::TempFolder dir;
  struct Row {
    const char* name;
    mode_t mode;
  };
  for (const Row row : {Row{"group-writable", 0770}, Row{"world-writable", 0777},
                        Row{"group-writable-setgid", 02770}}) {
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

TEST(PrivateTempFiles, WritesInItsOwnStickySharedFolder) {
  const test::TempFolder dir;
  const std::string temp = dir.MakeFolder("shared-sticky");
  chmod(temp.c_str(), 01777);
  PrivateTempFiles files;
  EXPECT_FALSE(files.Write(FromUtf8(temp), u"<p>private</p>").empty());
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
