#include "preview/gtk/script_resource_filter.h"

#include <string>
#include <utility>

#include "preview/engine/private_cache_folder.h"

namespace lira {
namespace {

constexpr char kFilterId[] = "lira-block-scripts";
constexpr char kBlockScripts[] =
    R"([{"trigger":{"url-filter":".*","resource-type":["script"]},"action":{"type":"block"}}])";

// The engine keeps compiled filters in files; ours go beside its private cache, or, when that
// folder cannot be made private, into a fresh private folder.
std::string StoreFolder() {
  const std::string folder = EngineCacheDir() + "/ContentFilters";
  if (MakePrivateFolder(folder)) return folder;
  gchar* fresh = g_dir_make_tmp("lira-filters-XXXXXX", nullptr);
  std::string result = fresh ? fresh : "";
  g_free(fresh);
  return result;
}

}  // namespace

ScriptResourceFilter::ScriptResourceFilter(std::function<void()> settled)
    : settled_(std::move(settled)), cancellable_(g_cancellable_new()) {
  const std::string folder = StoreFolder();
  if (folder.empty()) {
    // Nothing to compile into; the owner learns it at once.
    std::exchange(settled_, nullptr)();
    return;
  }
  WebKitUserContentFilterStore* store = webkit_user_content_filter_store_new(folder.c_str());
  GBytes* source = g_bytes_new_static(kBlockScripts, sizeof(kBlockScripts) - 1);
  webkit_user_content_filter_store_save(store, kFilterId, source, cancellable_, OnCompiled, this);
  g_bytes_unref(source);
  g_object_unref(store);
}

ScriptResourceFilter::~ScriptResourceFilter() {
  g_cancellable_cancel(cancellable_);
  g_object_unref(cancellable_);
  if (filter_) webkit_user_content_filter_unref(filter_);
}

void ScriptResourceFilter::OnCompiled(GObject* store, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  WebKitUserContentFilter* filter = webkit_user_content_filter_store_save_finish(
      WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error);
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    g_error_free(error);  // the owner is gone
    if (filter) webkit_user_content_filter_unref(filter);
    return;
  }
  g_clear_error(&error);
  auto* owner = static_cast<ScriptResourceFilter*>(self);
  owner->filter_ = filter;
  if (owner->settled_) std::exchange(owner->settled_, nullptr)();
}

}  // namespace lira
