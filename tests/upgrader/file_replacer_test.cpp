/*
 * Replaces files from an update folder into an installation folder on a real temporary tree and
 * checks what is left on disk. The normal path is a plain copy; when that fails, the old file is
 * moved aside under an ".old" name and the copy is tried again. Most fault tests make single
 * operations fail through the mock and check that the old content is still found somewhere.
 */
#include "upgrader/file_replacer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "fault_file_ops.h"
#include "platform/tick_clock.h"
#include "support/temp_tree.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

using ::testing::_;
using ::testing::Return;

// Only the last extension of the last path part is replaced: the dot in "i.d" is left alone, and
// ".config" counts as all extension.
TEST(AsidePathTest, ExtensionBecomesOld) {
  EXPECT_EQ(FileReplacer::AsidePath(u"i/Morvel.exe"), u"i/Morvel.old");
  EXPECT_EQ(FileReplacer::AsidePath(u"i/lib.so.1"), u"i/lib.so.old");
  EXPECT_EQ(FileReplacer::AsidePath(u"Morvel"), u"Morvel.old");
  EXPECT_EQ(FileReplacer::AsidePath(u"i.d/Morvel"), u"i.d/Morvel.old");
  EXPECT_EQ(FileReplacer::AsidePath(u"i/.config"), u"i/.old");
}

class FileReplacerTest : public ::testing::Test {
 protected:
  // Both folders must be open before a replacement, as later names such as "app.bin" are relative
  // to them.
  void SetUp() override {
    tree.Write("src/app.bin", "new");
    tree.Write("dst/app.bin", "old");
    ASSERT_TRUE(files.OpenUpdate(tree.U("src")));
    ASSERT_TRUE(files.OpenInstallation(tree.U("dst")));
  }
  // The tick source is global, so a test's fixed clock has to be removed again.
  void TearDown() override { SetTickSource(nullptr); }

  bool Replace(const std::string& name = "app.bin") { return replacer.ReplaceFile(FromUtf8(name)); }
  // Only the aside step's copy succeeds.
  void FailFirstCopy() {
    // The first copy fails, which forces the aside step; later copies go to the real operations,
    // since going through the mock would recurse.
    EXPECT_CALL(files, CopyFile(_)).WillOnce(Return(false)).WillRepeatedly([this](auto& name) {
      return files.real().CopyFile(name);
    });
  }

  test::TempTree tree;
  test::NiceFileOps files;
  FileReplacer replacer{files};
};

TEST_F(FileReplacerTest, CopiesOverTheDestination) {
  EXPECT_TRUE(Replace());
  EXPECT_EQ(tree.Read("dst/app.bin"), "new");
  EXPECT_FALSE(tree.Exists("dst/app.old"));
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree.Path("dst")), {}), 1);
}

TEST_F(FileReplacerTest, KeepsModeOfTheSource) {
  chmod(tree.Path("src/app.bin").c_str(), 0755);
  EXPECT_TRUE(Replace());
  struct stat st {};
  stat(tree.Path("dst/app.bin").c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
}

TEST_F(FileReplacerTest, CreatesMissingFolders) {
  tree.Write("src/new/deeper/app.bin", "deep");
  EXPECT_TRUE(Replace("new/deeper/app.bin"));
  EXPECT_EQ(tree.Read("dst/new/deeper/app.bin"), "deep");
}

TEST_F(FileReplacerTest, LinkWhereAFolderBelongsFailsAndKeepsItsTargetsMode) {
  tree.Write("other", "other");
  chmod(tree.Path("other").c_str(), 0600);
  // The link sits where the folder "lib" is needed and points to a regular file. Following it
  // while giving folders the source's mode would change that file from 0600 to 0755, which the
  // checks below rule out.
  std::filesystem::create_symlink(tree.Path("other"), tree.Path("dst/lib"));
  tree.Write("src/lib/a.so", "a");
  chmod(tree.Path("src/lib").c_str(), 0755);
  EXPECT_FALSE(Replace("lib/a.so"));
  struct stat st {};
  stat(tree.Path("other").c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(tree.Read("other"), "other");
}

// 255 bytes is the usual Linux limit for one name, so a temporary name made by adding a suffix to
// this one could not be created.
TEST_F(FileReplacerTest, NameAtTheLengthLimitIsReplaced) {
  const std::string name(255, 'n');
  tree.Write("src/" + name, "new");
  tree.Write("dst/" + name, "old");
  EXPECT_TRUE(Replace(name));
  EXPECT_EQ(tree.Read("dst/" + name), "new");
}

TEST_F(FileReplacerTest, MissingSourceFailsWithoutTouchingTheDestination) {
  EXPECT_FALSE(Replace("gone.bin"));
  EXPECT_FALSE(Replace(""));
  EXPECT_EQ(tree.Read("dst/app.bin"), "old");
}

TEST_F(FileReplacerTest, SourceThatIsNoRegularFileIsNotCopied) {
  std::filesystem::remove(tree.Path("src/app.bin"));
  // Opening a FIFO for reading normally blocks until a writer appears, so a copy that did not
  // check the file type could hang here.
  ASSERT_EQ(mkfifo(tree.Path("src/app.bin").c_str(), 0600), 0);
  EXPECT_FALSE(Replace());
  EXPECT_EQ(tree.Read("dst/app.bin"), "old");
}

TEST_F(FileReplacerTest, FailedCopyMovesTheDestinationAsideAndCopiesAgain) {
  FailFirstCopy();
  EXPECT_TRUE(Replace());
  EXPECT_EQ(tree.Read("dst/app.bin"), "new");
  EXPECT_EQ(tree.Read("dst/app.old"), "old");
}

TEST_F(FileReplacerTest, EarlierAsideFileIsDeletedFirst) {
  tree.Write("dst/app.old", "older");
  FailFirstCopy();
  EXPECT_TRUE(Replace());
  EXPECT_EQ(tree.Read("dst/app.old"), "old");
}

TEST_F(FileReplacerTest, UndeletableAsideFileIsRenamedWithTheTickCount) {
  tree.Write("dst/app.old", "older");
  SetTickSource([]() -> std::uint32_t { return 4242; });
  FailFirstCopy();
  // Every way of deleting the earlier aside file fails, so it has to be renamed out of the way:
  // "app.old" plus ".temp" plus the tick count gives "app.old.temp4242".
  EXPECT_CALL(files, DeleteFile(std::u16string(u"app.old"))).Times(2).WillRepeatedly(Return(false));
  EXPECT_CALL(files, DeleteTree(std::u16string(u"app.old"))).WillOnce(Return(false));
  EXPECT_TRUE(Replace());
  EXPECT_EQ(tree.Read("dst/app.old.temp4242"), "older");
  EXPECT_EQ(tree.Read("dst/app.old"), "old");
  EXPECT_EQ(tree.Read("dst/app.bin"), "new");
}

TEST_F(FileReplacerTest, AsideThatStaysFailsAndKeepsEverything) {
  tree.Write("dst/app.old", "older");
  FailFirstCopy();
  EXPECT_CALL(files, DeleteFile(_)).WillRepeatedly(Return(false));
  EXPECT_CALL(files, DeleteTree(_)).WillRepeatedly(Return(false));
  // With renaming blocked too, "app.old" stays occupied and the destination cannot be moved there,
  // so the replacement must give up before touching either file.
  EXPECT_CALL(files, RenameFile(_, _)).WillRepeatedly(Return(false));
  EXPECT_FALSE(Replace());
  EXPECT_EQ(tree.Read("dst/app.old"), "older");
  EXPECT_EQ(tree.Read("dst/app.bin"), "old");
}

TEST_F(FileReplacerTest, RenameNeverOverwritesAnAsideFile) {
  tree.Write("dst/app.old", "older");
  FailFirstCopy();
  // Deletion reports success but leaves the file: the rename must not clobber it.
  EXPECT_CALL(files, DeleteFile(_)).WillRepeatedly(Return(true));
  // A reported success is not proof that the name is free. The replacer has to see that the file
  // still exists and rename it, here to "app.old.temp7".
  EXPECT_CALL(files, DeleteTree(_)).WillRepeatedly(Return(true));
  SetTickSource([]() -> std::uint32_t { return 7; });
  EXPECT_TRUE(Replace());
  EXPECT_EQ(tree.Read("dst/app.old.temp7"), "older");
  EXPECT_EQ(tree.Read("dst/app.old"), "old");
}

// Both copies fail, so the file moved aside must be renamed back; a leftover "app.old" would mean
// the installation had lost "app.bin".
TEST_F(FileReplacerTest, FailedSecondCopyPutsTheOldFileBack) {
  EXPECT_CALL(files, CopyFile(_)).WillRepeatedly(Return(false));
  EXPECT_FALSE(Replace());
  EXPECT_EQ(tree.Read("dst/app.bin"), "old");
  EXPECT_FALSE(tree.Exists("dst/app.old"));
}

TEST_F(FileReplacerTest, FailedFolderCreationAfterAsideFails) {
  FailFirstCopy();
  // The first call precedes the first copy and the second follows the aside step, so the failure
  // comes while "app.bin" is moved away and must be undone.
  EXPECT_CALL(files, MakeFolders(_)).WillOnce(Return(true)).WillOnce(Return(false));
  EXPECT_FALSE(Replace());
  EXPECT_EQ(tree.Read("dst/app.bin"), "old");
}

// A name that does not exist counts as deleted, so callers need not check first.
TEST_F(FileReplacerTest, ForceDeleteFile) {
  EXPECT_TRUE(replacer.ForceDeleteFile(u"none"));
  EXPECT_TRUE(replacer.ForceDeleteFile(u"app.bin"));
  EXPECT_FALSE(tree.Exists("dst/app.bin"));
}

}  // namespace
}  // namespace lira
