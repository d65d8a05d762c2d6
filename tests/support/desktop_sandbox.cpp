#include "support/desktop_sandbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/file_wait.h"

namespace lira::test {
namespace {

namespace fs = std::filesystem;

// Empty until SetUp has run, so paths built from it during static initialisation would be wrong.
std::string root;

void WriteFile(const fs::path& path, const std::string& text, bool executable = false) {
  fs::create_directories(path.parent_path());
  // The temporary stream closes at the end of this statement, so a script is complete before it
  // becomes executable.
  std::ofstream(path) << text;
  if (executable) chmod(path.c_str(), 0755);
}

std::string DesktopEntry(const std::string& name, const std::string& exec,
                         const std::string& mimeTypes) {
  return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec +
         "\nMimeType=" + mimeTypes + "\n";
}

class SandboxEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lira-desktop-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    const fs::path r = root;
    const std::string recorder = (r / "bin/record-args").string();
    // The arguments go to a hidden temporary file that is then renamed within the same folder, so
    // a waiting test never sees a half-written record. Each argument ends in a NUL, which keeps
    // spaces and newlines inside arguments intact.
    WriteFile(recorder,
              "#!/bin/bash\n"
              "tmp=$(mktemp \"$LIRA_RECORD_DIR/.record.XXXXXX\") || exit 1\n"
              "printf '%s\\0' \"$@\" > \"$tmp\"\n"
              "mv \"$tmp\" \"$LIRA_RECORD_DIR/$1.args\"\n",
              true);
    // Adds its own name as the tag, since callers of xdg-open pass just the target.
    WriteFile(r / "bin/xdg-open", "#!/bin/bash\nexec \"" + recorder + "\" xdg-open \"$@\"\n", true);
    const fs::path apps = r / "data/applications";
    WriteFile(
        apps / "lira-test-browser.desktop",
        DesktopEntry("Browser", recorder + " browser --new-tab %u", "x-scheme-handler/https;"));
    WriteFile(apps / "lira-test-files.desktop",
              DesktopEntry("Files", recorder + " folder %U", "inode/directory;"));
    // Also claims program types, so that refusing them is the opener's doing.
    WriteFile(apps / "lira-test-viewer.desktop",
              DesktopEntry("Viewer", recorder + " viewer %f",
                           "application/pdf;application/x-ms-dos-executable;"
                           "application/x-shellscript;application/x-desktop;"));
    WriteFile(r / "config/mimeapps.list",
              "[Default Applications]\n"
              "x-scheme-handler/https=lira-test-browser.desktop\n"
              "inode/directory=lira-test-files.desktop\n"
              "application/pdf=lira-test-viewer.desktop\n"
              "application/x-ms-dos-executable=lira-test-viewer.desktop\n"
              "application/x-shellscript=lira-test-viewer.desktop\n"
              "application/x-desktop=lira-test-viewer.desktop\n");
    // The system's MIME database, schemas and icons, but none of its applications.
    fs::create_directories(r / "sys");
    fs::create_directories(r / "sysconfig");
    // A folder that the system lacks must not stop the tests, so link errors are dropped.
    for (const char* shared : {"mime", "glib-2.0", "icons", "themes"}) {
      std::error_code ignored;
      fs::create_directory_symlink(fs::path("/usr/share") / shared, r / "sys" / shared, ignored);
    }
    setenv("XDG_DATA_HOME", (r / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (r / "config").c_str(), 1);
    setenv("XDG_DATA_DIRS", (r / "sys").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (r / "sysconfig").c_str(), 1);
    const char* path = std::getenv("PATH");
    // The sandbox folder goes first so that its xdg-open is found before the system's.
    setenv("PATH", ((r / "bin").string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
  }

  void TearDown() override {
    std::error_code ignored;
    // remove_all deletes symbolic links without following them, so the system folders behind them
    // stay untouched.
    fs::remove_all(root, ignored);
  }
};

// The initialiser registers the environment before main runs the tests. GoogleTest takes ownership
// of the object, so it is not deleted here.
[[maybe_unused]] const testing::Environment* const kSandbox =
    testing::AddGlobalTestEnvironment(new SandboxEnvironment);

}  // namespace

const std::string& DesktopSandbox::Root() { return root; }

void SetRecordDir(const std::string& dir) { setenv("LIRA_RECORD_DIR", dir.c_str(), 1); }

std::optional<std::vector<std::string>> WaitForRecord(const std::string& dir,
                                                      const std::string& tag,
                                                      std::chrono::milliseconds timeout) {
  const fs::path file = fs::path(dir) / (tag + ".args");
  if (!WaitForFile(file, timeout)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::size_t start = 0;
  for (std::size_t nul = bytes.find('\0'); nul != std::string::npos;
       nul = bytes.find('\0', start)) {
    args.push_back(bytes.substr(start, nul - start));
    start = nul + 1;
  }
  if (!args.empty()) args.erase(args.begin());  // the tag
  return args;
}

}  // namespace lira::test
