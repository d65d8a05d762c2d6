/*
 * Owns the file manager's bus name on a background thread and collects the URIs that callers ask
 * it to show. The constructor starts Serve and blocks until SetOwned reports the outcome; the
 * destructor stops the loop and joins the thread. Bus callbacks run on that thread and reach the
 * object through the self pointer, while tests read the list from their own, so mutex_ guards
 * shown_.
 */
#include "support/display/fake_file_manager.h"

#include <gio/gio.h>

#include <chrono>

#include "platform/file_manager.h"

namespace lira::test {
namespace {

constexpr char kIntrospection[] =
    "<node><interface name='org.freedesktop.FileManager1'>"
    "<method name='ShowItems'><arg type='as' direction='in'/><arg type='s' direction='in'/>"
    "</method></interface></node>";

void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                  GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
  if (g_strcmp0(method, "ShowItems") != 0) {
    g_dbus_method_invocation_return_dbus_error(invocation,
                                               "org.freedesktop.DBus.Error.UnknownMethod", "");
    return;
  }
  // The format allocates just the array, while its strings still belong to parameters. So the
  // array alone is freed, and the URIs are copied before the reply releases the invocation.
  g_autofree const gchar** uris = nullptr;
  const gchar* startupId = nullptr;
  g_variant_get(parameters, "(^a&s&s)", &uris, &startupId);
  std::vector<std::string> shown;
  for (const gchar** u = uris; u != nullptr && *u != nullptr; ++u) shown.emplace_back(*u);
  // Recording comes before the reply, so a caller that has its answer already finds the URIs in
  // ShownUris.
  static_cast<FakeFileManager*>(self)->RecordShown(std::move(shown));
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

const GDBusInterfaceVTable kVTable = {OnMethodCall, nullptr, nullptr, {}};

}  // namespace

FakeFileManager::FakeFileManager() {
  context_ = g_main_context_new();
  loop_ = g_main_loop_new(context_, FALSE);
  thread_ = std::thread([this] { Serve(); });
  std::unique_lock lock(mutex_);
  // settled_ tells "no outcome yet" from "name not owned", which ready_ alone could not. It also
  // covers an outcome that arrives before the wait begins.
  changed_.wait_for(lock, std::chrono::seconds(15), [this] { return settled_; });
}

FakeFileManager::~FakeFileManager() {
  // Queues the quit on the loop's own context, so the serving thread runs it between callbacks. If
  // Serve returned early, nothing runs it and the join still succeeds.
  g_main_context_invoke(
      context_,
      [](gpointer loop) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      loop_);
  thread_.join();
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

std::vector<std::string> FakeFileManager::ShownUris() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

void FakeFileManager::RecordShown(std::vector<std::string> uris) {
  std::lock_guard lock(mutex_);
  shown_.insert(shown_.end(), uris.begin(), uris.end());
}

void FakeFileManager::SetOwned(bool owned) {
  std::lock_guard lock(mutex_);
  settled_ = true;
  ready_ = owned;
  changed_.notify_all();
}

void FakeFileManager::Serve() {
  // GDBus delivers method calls and name changes to the context that is the thread's default at
  // registration, so this must precede both registrations.
  g_main_context_push_thread_default(context_);
  g_autofree gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  // A private connection can be closed at the end without cutting off users of the process-wide
  // one from g_bus_get. The message-bus flag makes GDBus register with the bus, which owning a
  // name requires.
  g_autoptr(GDBusConnection) bus =
      address == nullptr
          ? nullptr
          : g_dbus_connection_new_for_address_sync(
                address,
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, nullptr);
  g_autoptr(GDBusNodeInfo) node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  // The object is registered before the name is requested, so no caller can find the name without
  // its ShowItems method.
  if (bus == nullptr ||
      g_dbus_connection_register_object(bus, kFileManagerObjectPath, node->interfaces[0], &kVTable,
                                        this, nullptr, nullptr) == 0) {
    SetOwned(false);
    g_main_context_pop_thread_default(context_);
    return;
  }
  const guint owner = g_bus_own_name_on_connection(
      bus, kFileManagerBusName, G_BUS_NAME_OWNER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, gpointer self) {
        static_cast<FakeFileManager*>(self)->SetOwned(true);
      },
      [](GDBusConnection*, const gchar*, gpointer self) {
        static_cast<FakeFileManager*>(self)->SetOwned(false);
      },
      this, nullptr);
  // The name callbacks arrive inside this loop, so it is what releases the waiting constructor.
  g_main_loop_run(loop_);
  g_bus_unown_name(owner);
  g_dbus_connection_close_sync(bus, nullptr, nullptr);
  g_main_context_pop_thread_default(context_);
}

}  // namespace lira::test
