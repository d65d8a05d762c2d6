/*
 * Turns the text of a local link into a path by probing candidates with the caller's `exists`
 * function. LocalLinkTarget tries the raw text first and the decoded text only when that names no
 * file, so a file whose real name contains "%20" wins over one with a blank there.
 */
#include "preview/logic/local_path.h"

#include <glib.h>

#include "textutil/encoding.h"

namespace lira {
namespace {

// Empty when the text holds a malformed escape or an escaped NUL.
std::u16string PercentDecoded(std::u16string_view text) {
  g_autofree gchar* decoded = g_uri_unescape_string(ToUtf8(text).c_str(), nullptr);
  // Null must be caught before the conversion. The empty string then stands for failure, which
  // LocalLinkTarget takes as "no file".
  return decoded == nullptr ? std::u16string() : FromUtf8(decoded);
}

}  // namespace

std::u16string ResolveLocalPath(std::u16string_view name, std::u16string_view lastContentUrl,
                                const FileExistsFn& exists) {
  if (exists(name) || !lastContentUrl.starts_with(u'/')) return std::u16string(name);
  // The content address begins with "/" here, so a separator is always found and the + 1 cannot
  // wrap round from npos. With "/tmp/m/a.html" shown, a missing "C:\x\b.png" becomes
  // "/tmp/m/b.png".
  const auto folderEnd = lastContentUrl.find_last_of(u"/\\") + 1;
  const auto nameStart = name.find_last_of(u"/\\:");
  const std::u16string_view fileName =
      nameStart == std::u16string_view::npos ? name : name.substr(nameStart + 1);
  return std::u16string(lastContentUrl.substr(0, folderEnd)) + std::u16string(fileName);
}

std::u16string LocalLinkTarget(std::u16string_view text, std::u16string_view lastContentUrl,
                               const FileExistsFn& exists) {
  std::u16string path = ResolveLocalPath(text, lastContentUrl, exists);
  // ResolveLocalPath does not check its fallback path, so the result has to be probed again.
  if (exists(path)) return path;
  const std::u16string decoded = PercentDecoded(text);
  if (decoded.empty() || decoded == text) return {};
  path = ResolveLocalPath(decoded, lastContentUrl, exists);
  return exists(path) ? path : std::u16string();
}

}  // namespace lira
