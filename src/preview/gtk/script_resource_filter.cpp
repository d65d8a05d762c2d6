#include "preview/gtk/script_resource_filter.h"

#include <string>
#include <utility>

#include "platform/files/private_folder.h"
#include "preview/engine/engine_cache_dir.h"

namespace lira {
namespace {

constexpr char kBlockScripts[] =
    R"([{"trigger":{"url-filter":".*","resource-type":["script"]},"action":{"type":"block"}}])";

// Named after its source, so that a compiled filter of another source is never loaded for it.
std::string FilterId() { return "lira-block-scripts-" + std::to_string(g_str_hash(kBlockScripts)); }

// The engine keeps compiled filters in files; ours go beside its private cache, or into the
// user's runtime folder.
std::string StoreFolder() {
  return ContentFilterFolder(EngineCacheDir(), g_get_user_runtime_dir());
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
  store_ = webkit_user_content_filter_store_new(folder.c_str());
  // Compiling takes some 100 ms on every start; loading the compiled filter of an earlier start
  // from our private folder takes one.
  webkit_user_content_filter_store_load(store_, FilterId().c_str(), cancellable_, OnLoaded, this);
}

ScriptResourceFilter::~ScriptResourceFilter() {
  g_cancellable_cancel(cancellable_);
  g_object_unref(cancellable_);
  if (store_) g_object_unref(store_);
  if (filter_) webkit_user_content_filter_unref(filter_);
}

void ScriptResourceFilter::OnLoaded(GObject* store, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  WebKitUserContentFilter* filter = webkit_user_content_filter_store_load_finish(
      WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error);
  if (OwnerGone(error, filter)) return;
  auto* owner = static_cast<ScriptResourceFilter*>(self);
  if (filter) {
    owner->Settle(filter);
    return;
  }
  // None stored yet, or one of another engine version.
  GBytes* source = g_bytes_new_static(kBlockScripts, sizeof(kBlockScripts) - 1);
  webkit_user_content_filter_store_save(owner->store_, FilterId().c_str(), source,
                                        owner->cancellable_, OnCompiled, owner);
  g_bytes_unref(source);
}

void ScriptResourceFilter::OnCompiled(GObject* store, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  WebKitUserContentFilter* filter = webkit_user_content_filter_store_save_finish(
      WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error);
  if (OwnerGone(error, filter)) return;
  static_cast<ScriptResourceFilter*>(self)->Settle(filter);
}

bool ScriptResourceFilter::OwnerGone(GError* error, WebKitUserContentFilter* filter) {
  const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  g_clear_error(&error);
  if (cancelled && filter) webkit_user_content_filter_unref(filter);
  return cancelled;
}

void ScriptResourceFilter::Settle(WebKitUserContentFilter* filter) {
  filter_ = filter;
  if (settled_) std::exchange(settled_, nullptr)();
}

}  // namespace lira
