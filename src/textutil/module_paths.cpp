// The running program's own path and the temporary folder.
#include "textutil/module_paths.h"

#include <glib/gstdio.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "textutil/encoding.h"

namespace lira {

std::u16string ModuleFileName() {
  std::string buffer(4096, '\0');
  const ssize_t len = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (len <= 0) return {};
  // readlink writes no terminating null, so its returned length alone marks the end of the path.
  buffer.resize(static_cast<std::size_t>(len));
  return FromUtf8(buffer);
}

std::u16string ModuleDir() {
  const std::u16string file = ModuleFileName();
  const std::size_t slash = file.rfind(u'/');
  return slash == std::u16string::npos ? std::u16string{} : file.substr(0, slash + 1);
}

std::u16string ModuleName() {
  const std::u16string file = ModuleFileName();
  // With no slash, npos + 1 wraps to 0 and the whole string is returned, which also covers an
  // empty path.
  return file.substr(file.rfind(u'/') + 1);
}

std::vector<std::u16string> DataDirs() {
  struct InstalledPlace {
    std::string_view programDir;  // where the install puts such programs, relative to the prefix
    const char* dataFromThere;    // the data folder relative to that
  };
  constexpr InstalledPlace kPlaces[] = {{LIRA_BINDIR, LIRA_DATA_FROM_BINDIR},
                                        {LIRA_HELPERDIR, LIRA_DATA_FROM_HELPERDIR}};
  const std::string dir = ToUtf8(ModuleDir());
  std::vector<std::u16string> dirs{FromUtf8(dir)};
  for (const InstalledPlace& place : kPlaces) {
    // Slashes on both sides make the match cover whole folder names: a tail of "/bin/" fits
    // "/usr/bin/" but not "/usr/mybin/".
    std::string tail(1, '/');
    tail.append(place.programDir).push_back('/');
    if (!dir.ends_with(tail)) continue;
    // Normalising is purely textual: "/usr/bin/" joined with "../share/lira/" becomes
    // "/usr/share/lira/" without checking that the folder exists.
    dirs.push_back(
        FromUtf8((std::filesystem::path(dir) / place.dataFromThere).lexically_normal().string()));
  }
  return dirs;
}

std::u16string GetTempDir() {
  const char* env = std::getenv("TMPDIR");
  // A TMPDIR that is set but empty counts as unset. Trailing slashes then go, "/var/tmp//"
  // becoming "/var/tmp", while a bare "/" is kept.
  std::string dir = env != nullptr && *env != '\0' ? env : "/tmp";
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // Mode 0700 applies only to folders created here. The path is returned whether or not this
  // succeeds.
  g_mkdir_with_parents(dir.c_str(), 0700);
  return FromUtf8(dir);
}

}  // namespace lira
