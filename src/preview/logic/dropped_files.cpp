/*
 * Converts dropped URIs to UTF-16 paths through GLib, leaving out those it cannot convert or that
 * name another host.
 */
#include "preview/logic/dropped_files.h"

#include <glib.h>

#include "textutil/encoding.h"

namespace lira {
namespace {

bool IsLocalHost(const gchar* host) {
  return host == nullptr || *host == '\0' || g_ascii_strcasecmp(host, "localhost") == 0;
}

}  // namespace

std::vector<std::u16string> DroppedFilePaths(const std::vector<std::string>& uris) {
  std::vector<std::u16string> paths;
  for (const std::string& uri : uris) {
    gchar* host = nullptr;
    gchar* path = g_filename_from_uri(uri.c_str(), &host, nullptr);
    if (path != nullptr && IsLocalHost(host)) paths.push_back(FromUtf8(path));
    // Both strings are ours to free, also for a skipped URI; g_free accepts null.
    g_free(path);
    g_free(host);
  }
  return paths;
}

}  // namespace lira
