/*
 * Checks what happens before the web engine runs: telling an engine sub-process by its command
 * line, checking the extension file and the WebKit version, and making folders that are closed to
 * other users. The first tests call free functions on real files, modes and symbolic links in
 * temporary folders. The EngineAppTest fixture then builds EngineApp from settings that point into
 * such folders and collects the errors it would show. StartMainProcess is called here only in
 * cases where it must return false, so these tests need no display.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/files/private_folder.h"
#include "preview/engine/engine_app.h"
#include "preview/engine/engine_cache_dir.h"
#include "preview/engine/engine_start_check.h"
#include "support/temp_folder.h"

namespace lira {
namespace {

// Uses lstat, so a symbolic link would report its own mode and not that of its target. The mask
// drops the file type and keeps the permission, set-id and sticky bits, so the result compares
// directly with 0700u. If lstat fails, the zeroed struct gives 0.
unsigned ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(EngineSubProcess, RecognisedByTheTypeSwitchAnywhere) {
  using Args = std::vector<const char*>;
  EXPECT_TRUE(IsEngineSubProcessCommandLine(Args{"lirabox", "--type=renderer"}));
  // The switch counts after other arguments and also inside one: "x--type=gpu" holds "--type="
  // from its second character.
  EXPECT_TRUE(IsEngineSubProcessCommandLine(Args{"lirabox", "ParentWindow:1", "x--type=gpu"}));
  EXPECT_FALSE(IsEngineSubProcessCommandLine(Args{"lirabox", "ParentWindow:1", "IPCHandle:2"}));
  // Without the equals sign it is not the switch. The empty list below must give false too, though
  // it lacks even a program name.
  EXPECT_FALSE(IsEngineSubProcessCommandLine(Args{"lirabox", "--type"}));
  EXPECT_FALSE(IsEngineSubProcessCommandLine(Args{}));
}

TEST(EngineStartProblem, NeedsTheExtensionAndARecentEnoughWebKit) {
  test::TempFolder dir;
  const std::string extension = dir.Write(kWebExtensionFileName, "elf");
  const EngineVersion built{2, 40, 5};
  // An empty string means no problem. Versions compare field by field from the left, so 2.41.0
  // passes against 2.40.5 although its last number is smaller, while 2.40.4 fails on that number.
  EXPECT_EQ(EngineStartProblem(extension, built, built), "");
  EXPECT_EQ(EngineStartProblem(extension, built, {2, 41, 0}), "");
  EXPECT_EQ(EngineStartProblem(extension, built, {3, 0, 0}), "");

  // The message must name both the running version and the one built against.
  const std::string older = EngineStartProblem(extension, built, {2, 40, 4});
  EXPECT_NE(older.find("2.40.4"), std::string::npos) << older;
  EXPECT_NE(older.find("2.40.5"), std::string::npos) << older;

  const std::string missing = EngineStartProblem(dir.Path() + "/none.so", built, built);
  EXPECT_NE(missing.find(dir.Path() + "/none.so"), std::string::npos) << missing;
  EXPECT_NE(EngineStartProblem(dir.Path(), built, built), "");  // a folder is no extension
}

TEST(EngineStartProblem, NamesAnUnreadableExtension) {
  // Root is not held back by permission bits, so a mode of 0 would not make the file unreadable.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  test::TempFolder dir;
  const std::string extension = dir.Write(kWebExtensionFileName, "elf");
  ASSERT_EQ(chmod(extension.c_str(), 0), 0);
  const std::string problem =
      EngineStartProblem(extension, BuiltEngineVersion(), BuiltEngineVersion());
  EXPECT_NE(problem.find(extension + "\" cannot be read"), std::string::npos) << problem;
}

TEST(EngineStartProblem, TheRunningWebKitIsAtLeastTheOneBuiltAgainst) {
  // With an older library running than the one built against, the start check above would report a
  // problem.
  EXPECT_GE(RuntimeEngineVersion(), BuiltEngineVersion());
}

TEST(PrivateFolder, CreatedWithParentsForTheUserAlone) {
  test::TempFolder dir;
  // Neither "a" nor "b" exists yet, so the call has to create the whole chain.
  const std::string path = dir.Path() + "/a/b/Ondrix6_CEF";
  ASSERT_TRUE(MakePrivateFolder(path));
  EXPECT_EQ(ModeOf(path), 0700u);
}

TEST(PrivateFolder, AnOpenFolderIsClosedToOthers) {
  test::TempFolder dir;
  const std::string path = dir.Path() + "/Ondrix6_CEF";
  ASSERT_EQ(mkdir(path.c_str(), 0777), 0);
  // The umask cuts the mode given to mkdir, for example 0777 to 0755 with a umask of 022. chmod
  // ignores it, so the folder really is open to others before the call.
  chmod(path.c_str(), 0777);
  ASSERT_TRUE(MakePrivateFolder(path));
  EXPECT_EQ(ModeOf(path), 0700u);
}

TEST(PrivateFolder, ASymbolicLinkOrAFileIsRefused) {
  test::TempFolder dir;
  const std::string target = dir.Path() + "/elsewhere";
  ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
  const std::string link = dir.Path() + "/Ondrix6_CEF";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  EXPECT_FALSE(MakePrivateFolder(link));
  // An unchanged 0755 shows that the refused call did not follow the link and tighten the folder
  // behind it to 0700.
  EXPECT_EQ(ModeOf(target), 0755u);
  EXPECT_FALSE(MakePrivateFolder(dir.Write("file", "x")));
  EXPECT_FALSE(MakePrivateFolder(""));
}

TEST(ContentFilterFolder, PrivateBesideTheCacheElseTheSameOneInTheRuntimeFolder) {
  test::TempFolder cache;
  test::TempFolder runtime;
  test::TempFolder elsewhere;
  const std::string runtimeFolder = runtime.Path() + "/lira-filters";
  EXPECT_EQ(ContentFilterFolder(cache.Path(), runtime.Path()), cache.Path() + "/ContentFilters");
  EXPECT_EQ(ModeOf(cache.Path() + "/ContentFilters"), 0700u);

  // Not private beside the cache: every start takes the one runtime folder, none piles up.
  test::TempFolder planted;
  // The link sits where the filter folder would go, so that place is refused and the runtime
  // folder is used.
  ASSERT_EQ(symlink(elsewhere.Path().c_str(), (planted.Path() + "/ContentFilters").c_str()), 0);
  EXPECT_EQ(ContentFilterFolder(planted.Path(), runtime.Path()), runtimeFolder);
  EXPECT_EQ(ContentFilterFolder(planted.Path(), runtime.Path()), runtimeFolder);
  EXPECT_EQ(ModeOf(runtimeFolder), 0700u);
  // Two fallback calls leave one entry; a fresh name for each call would give 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(runtime.Path()),
                          std::filesystem::directory_iterator()),
            1);

  // The planted folder now serves as both cache and runtime folder and has a link under both
  // names. With neither place left the result is an empty string, and the empty target shows that
  // nothing was created through the links.
  ASSERT_EQ(symlink(elsewhere.Path().c_str(), (planted.Path() + "/lira-filters").c_str()), 0);
  EXPECT_EQ(ContentFilterFolder(planted.Path(), planted.Path()), "");
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.Path()));
}

TEST(EngineCacheDir, LiesInTheUsersCacheFolder) {
  test::TempFolder dir;
  // Read once per process by GLib, so set before anything asks for it.
  setenv("XDG_CACHE_HOME", dir.Path().c_str(), 1);
  EXPECT_EQ(EngineCacheDir(), dir.Path() + "/Ondrix6_CEF");
}

class EngineAppTest : public ::testing::Test {
 protected:
  // Callers pass extensionDir with its trailing slash, in the form the default settings have. The
  // error callback captures the fixture, so an EngineApp made from these settings must not outlive
  // it; the tests keep theirs local.
  EngineSettings Settings(const std::string& extensionDir) {
    EngineSettings settings;
    settings.cacheDir = cache_.Path() + "/Ondrix6_CEF";
    settings.extensionDir = extensionDir;
    settings.showError = [this](const std::string& message) { errors_.push_back(message); };
    return settings;
  }

  test::TempFolder cache_;
  test::TempFolder extensions_;
  std::vector<std::string> errors_;
};

TEST_F(EngineAppTest, CreatesItsCacheFolderPrivately) {
  EngineApp app(Settings(extensions_.Path() + "/"));
  // The constructor alone settles where the cache goes: the folder exists and is private without a
  // start.
  EXPECT_TRUE(app.PersistentCache());
  EXPECT_EQ(ModeOf(cache_.Path() + "/Ondrix6_CEF"), 0700u);
}

TEST_F(EngineAppTest, KeepsItsDataInMemoryWhenTheCacheFolderIsNotItsOwn) {
  const std::string other = cache_.Path() + "/other";
  ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
  ASSERT_EQ(symlink(other.c_str(), (cache_.Path() + "/Ondrix6_CEF").c_str()), 0);
  EngineApp app(Settings(extensions_.Path() + "/"));
  EXPECT_FALSE(app.PersistentCache());
}

TEST_F(EngineAppTest, TheEngineLogsOnlyUnderADebugger) {
  // EngineApp changes the environment of the whole process, so the variable is cleared before the
  // quiet case and again at the end, to keep it out of later tests.
  unsetenv("WEBKIT_DEBUG");
  EngineApp quiet(Settings(extensions_.Path() + "/"));
  EXPECT_EQ(getenv("WEBKIT_DEBUG"), nullptr);

  EngineSettings debugging = Settings(extensions_.Path() + "/");
  debugging.underDebugger = true;
  EngineApp verbose(debugging);
  ASSERT_NE(getenv("WEBKIT_DEBUG"), nullptr);
  EXPECT_STREQ(getenv("WEBKIT_DEBUG"), "all");
  unsetenv("WEBKIT_DEBUG");
}

TEST_F(EngineAppTest, AnEngineProcessCommandLineEndsTheStartAtOnce) {
  EngineApp app(Settings(extensions_.Path() + "/"));
  const std::vector<const char*> args{"lirabox", "--type=renderer", "--lang=zh-CN"};
  // False here is no failure to report: a sub-process command line ends the start without an error
  // and without a view context, even though the extension folder is empty too.
  EXPECT_FALSE(app.StartMainProcess(args));
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(app.ViewContext(), nullptr);
}

TEST_F(EngineAppTest, AMissingExtensionIsShownAndStopsTheStart) {
  EngineApp app(Settings(extensions_.Path() + "/"));
  const std::vector<const char*> args{"lirabox", "ParentWindow:1", "IPCHandle:2"};
  // These arguments hold no type switch, so the start gets as far as the extension check, which
  // fails because the temporary folder is empty.
  EXPECT_FALSE(app.StartMainProcess(args));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find(extensions_.Path() + "/" + kWebExtensionFileName), std::string::npos)
      << errors_[0];
  EXPECT_EQ(app.ViewContext(), nullptr);
}

TEST(DefaultEngineSettings, LookForTheExtensionInCef3BesideTheProgram) {
  const EngineSettings settings = DefaultEngineSettings();
  // The link gives the path of the running test program. Cutting just after the last slash keeps
  // that slash: "/opt/t/run" becomes "/opt/t/" and the expected folder "/opt/t/cef3/".
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(settings.extensionDir, exe.substr(0, exe.rfind('/') + 1) + "cef3/");
  EXPECT_TRUE(settings.showError);
}

}  // namespace
}  // namespace lira
