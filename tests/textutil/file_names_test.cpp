/*
 * Checks the path helpers against the real file system and environment: fresh file names, the
 * running program's own path and the temporary folder. TempFolder and ScopedEnv supply the folders
 * and the TMPDIR values, so the tests can create folders and compare exact paths.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_folder.h"
#include "test_support.h"
#include "textutil/module_paths.h"
#include "textutil/str_helpers.h"
#include "textutil/text_files.h"

namespace lira {
namespace {

bool IsDirectory(const std::u16string& path) {
  struct stat st {};
  // A path that does not exist makes stat fail and so counts as no directory.
  return stat(ToUtf8(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST(UniqueFileName, CreatesTheFolderAndPicksAFreshName) {
  const test::TempFolder temp;
  const std::u16string folder = temp.Path16() + u"/a/b";
  const std::u16string name = UniqueFileName(u"  " + folder + u" ", u".html");
  EXPECT_TRUE(IsDirectory(folder));
  // The folder is followed by one separator, 12 generated characters and the 5 of ".html". The
  // blanks around the folder argument must be gone for this sum to hold.
  ASSERT_EQ(name.size(), folder.size() + 1 + 12 + 5);
  EXPECT_TRUE(StartsWith(folder + u"/", name, true));
  EXPECT_TRUE(EndsWith(u".html", name, true));
  // The name is only chosen, not reserved: the folder now exists, the file does not.
  EXPECT_FALSE(std::filesystem::exists(ToUtf8(name)));
  // A trailing separator is not doubled.
  EXPECT_TRUE(StartsWith(folder + u"/", UniqueFileName(folder + u"/", u""), true));
  EXPECT_EQ(UniqueFileName(folder + u"/", u"").find(u"//"), std::u16string::npos);
}

TEST(UniqueFileName, RaisesForAnEmptyOrUncreatableFolder) {
  EXPECT_THROW(UniqueFileName(u"", u".html"), std::runtime_error);
  EXPECT_THROW(UniqueFileName(u" \t", u".html"), std::runtime_error);
  const test::TempFolder temp;
  // A regular file stands where a parent folder is needed, so creating "sub" beneath it must fail.
  const std::string file = temp.Write("file", "x");
  EXPECT_THROW(UniqueFileName(FromUtf8(file) + u"/sub", u".html"), std::runtime_error);
}

TEST(ModulePaths, NameTheRunningTestProgram) {
  const std::u16string exe = ModuleFileName();
  // This ties the test to the name of its executable; renaming the test program means changing it
  // here and below.
  EXPECT_TRUE(EndsWith(u"/textutil_test", exe, true));
  const std::u16string dir = ModuleDir();
  EXPECT_TRUE(EndsWith(u"/", dir, true));
  EXPECT_EQ(dir + u"textutil_test", exe);
}

TEST(GetTempDir, UsesTmpdirWithoutTrailingSlashAndCreatesIt) {
  const test::TempFolder temp;
  const std::string wanted = temp.Path() + "/made/here";
  {
    // Neither "made" nor "here" exists yet, so missing parents have to be created too.
    const test::ScopedEnv env("TMPDIR", wanted + "/");
    EXPECT_EQ(GetTempDir(), FromUtf8(wanted));
    EXPECT_TRUE(IsDirectory(FromUtf8(wanted)));
  }
  {
    const test::ScopedEnv env("TMPDIR", std::nullopt);
    EXPECT_EQ(GetTempDir(), u"/tmp");
  }
  {
    // An empty TMPDIR counts as unset rather than as a path.
    const test::ScopedEnv env("TMPDIR", "");
    EXPECT_EQ(GetTempDir(), u"/tmp");
  }
}

}  // namespace
}  // namespace lira
