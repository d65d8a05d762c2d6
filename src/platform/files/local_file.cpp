/*
 * Answers questions about a path from its text, its mode bits and its content type. IsProgramFile
 * combines all three, going from the cheapest test to the one that queries GIO, and answers true
 * as soon as one matches or the file can't be examined.
 */
#include "platform/files/local_file.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <array>

#include "platform/files/blocked_extensions.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

constexpr std::array<const char*, 8> kProgramContentTypes = {
    "application/x-executable",   "application/x-sharedlib",         "application/x-shellscript",
    "application/x-desktop",      "application/x-ms-dos-executable", "application/x-msi",
    "application/x-java-archive", "application/vnd.appimage"};

bool IsProgramContentType(const std::string& path) {
  g_autoptr(GFile) file = g_file_new_for_path(path.c_str());
  g_autoptr(GFileInfo) info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                                G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
  // A file whose type cannot be told is not opened either.
  if (info == nullptr) return true;
  const char* type = g_file_info_get_content_type(info);
  if (type == nullptr) return true;
  for (const char* program : kProgramContentTypes) {
    // Subtypes match too, so a type derived from a listed one needs no entry of its own.
    if (g_content_type_is_a(type, program)) return true;
  }
  return false;
}

}  // namespace

bool FileExists(std::u16string_view path) {
  struct stat st {};
  return !path.empty() && stat(ToUtf8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Cutting at the last "/" first keeps a folder's dot out: "/a.b/readme" gives nothing,
// "/a/x.tar.gz" gives ".gz", and "/a/.profile" gives ".profile".
std::u16string PathExtension(std::u16string_view path) {
  const auto slash = path.find_last_of(u'/');
  const std::u16string_view name =
      slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of(u'.');
  return dot == std::u16string_view::npos ? std::u16string() : std::u16string(name.substr(dot));
}

bool IsProgramFile(std::u16string_view path) {
  if (IsBlockedExtension(PathExtension(path))) return true;
  const std::string name = ToUtf8(path);
  struct stat st {};
  if (stat(name.c_str(), &st) != 0) return true;
  // One execute bit of any class is enough, so a plain document with mode 0755 counts as a
  // program.
  if ((st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) return true;
  return IsProgramContentType(name);
}

}  // namespace lira
