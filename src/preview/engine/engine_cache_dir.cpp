/*
 * Joins the path with GLib and copies it before GLib's buffer is freed.
 */
#include "preview/engine/engine_cache_dir.h"

#include <glib.h>

namespace lira {

std::string EngineCacheDir() {
  gchar* path = g_build_filename(g_get_user_cache_dir(), "Ondrix6_CEF", nullptr);
  std::string dir(path);
  g_free(path);
  return dir;
}

}  // namespace lira
