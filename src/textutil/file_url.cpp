// "file://" addresses as local paths, and whether two of them name the same file.
#include "textutil/str_helpers.h"
#include "textutil/text_files.h"

namespace lira {

std::u16string FileUrlToPath(std::u16string_view url) {
  std::u16string path(url);
  for (char16_t& c : path) {
    if (c == u'\\') c = u'/';
  }
  constexpr std::u16string_view kScheme = u"file://";
  // The leading "/" of an absolute path stays: it is part of the path here.
  if (path.starts_with(kScheme)) path.erase(0, kScheme.size());
  const std::string bytes = URLDecode(ToAnsi(path));
  return IsUTF8Bytes(bytes) ? FromUtf8(bytes) : FromAnsi(bytes);
}

bool SameFileUrl(std::u16string_view a, std::u16string_view b) {
  return SameTextAscii(FileUrlToPath(a), FileUrlToPath(b));
}

}  // namespace lira
