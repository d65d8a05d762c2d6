// Fresh random file names in a folder.
#include <glib/gstdio.h>
#include <sys/stat.h>

#include <stdexcept>

#include "textutil/str_helpers.h"
#include "textutil/text_files.h"

namespace lira {
namespace {

constexpr int kAttempts = 21;
constexpr int kNameLength = 12;

// lstat looks at the link itself, so a dangling symbolic link counts as a name already taken.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::u16string UniqueFileName(std::u16string_view folder, std::u16string_view ext) {
  std::u16string dir = Trim(folder);
  // The slash is added only to a folder that is not empty after trimming, so a blank one reaches
  // the throw below instead of turning into "/".
  if (!dir.empty() && dir.back() != u'/') dir += u'/';
  if (dir.empty() || g_mkdir_with_parents(ToUtf8(dir).c_str(), 0700) != 0) {
    throw std::runtime_error("Unable to create directory");
  }
  std::u16string name;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    name = dir + RandomString(kNameLength) + std::u16string(ext);
    if (!Exists(ToUtf8(name))) break;
  }
  return name;
}

}  // namespace lira
