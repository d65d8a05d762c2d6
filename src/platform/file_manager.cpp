/*
 * Shows a file by trying two ways in turn: a blocking D-Bus call that can select it, then, only
 * without a reply, launching the parent folder, where nothing is selected.
 */
#include "platform/file_manager.h"

#include <gio/gio.h>

#include "textutil/encoding.h"

namespace lira {
namespace {

bool ShowItemsOnBus(GFile* file) {
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return false;
  g_autofree gchar* uri = g_file_get_uri(file);
  // The null ends the array for "^as" in the format below; the last "s" takes the separate string.
  const gchar* uris[] = {uri, nullptr};
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      bus, kFileManagerBusName, kFileManagerObjectPath, kFileManagerInterface, "ShowItems",
      g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, kFileManagerTimeoutMs,
      nullptr, nullptr);
  return reply != nullptr;
}

bool OpenContainingFolder(GFile* file) {
  g_autoptr(GFile) folder = g_file_get_parent(file);
  // The root folder has no parent, so "/" ends here.
  if (folder == nullptr) return false;
  g_autofree gchar* uri = g_file_get_uri(folder);
  GError* error = nullptr;
  const gboolean started = g_app_info_launch_default_for_uri(uri, nullptr, &error);
  g_clear_error(&error);
  return started;
}

}  // namespace

bool ShowInFileManager(std::u16string_view path) {
  if (path.empty()) return false;
  g_autoptr(GFile) file = g_file_new_for_path(ToUtf8(path).c_str());
  return ShowItemsOnBus(file) || OpenContainingFolder(file);
}

}  // namespace lira
