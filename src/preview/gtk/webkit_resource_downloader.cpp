/*
 * Pairs each requested download with the file chosen for it. DownloadToFile records address and
 * destination and then calls start_; when the context reports a download of this view,
 * OnDownloadStarted takes the matching entry out and hands its destination to the
 * "decide-destination" handler.
 */
#include "preview/gtk/webkit_resource_downloader.h"

#include "textutil/encoding.h"

namespace lira {
namespace {

gboolean OnDecideDestination(WebKitDownload* download, gchar*, gpointer destination) {
  webkit_download_set_destination(download, static_cast<const gchar*>(destination));
  return TRUE;
}

}  // namespace

// The context is referenced so that the destructor can still disconnect from it; the view is kept
// only to compare pointers.
WebKitResourceDownloader::WebKitResourceDownloader(WebKitWebView* view, Start start)
    : view_(view),
      context_(WEBKIT_WEB_CONTEXT(g_object_ref(webkit_web_view_get_context(view)))),
      start_(std::move(start)) {
  g_signal_connect(context_, "download-started", G_CALLBACK(OnDownloadStarted), this);
}

WebKitResourceDownloader::~WebKitResourceDownloader() {
  g_signal_handlers_disconnect_by_data(context_, this);
  g_object_unref(context_);
}

bool WebKitResourceDownloader::DownloadToFile(const std::u16string& url,
                                              const std::u16string& file) {
  const std::string address = ToUtf8(url);
  // Null for a path that is not absolute; g_free accepts that null below.
  gchar* destination = g_filename_to_uri(ToUtf8(file).c_str(), nullptr, nullptr);
  if (address.empty() || destination == nullptr) {
    g_free(destination);
    return false;
  }
  // Recorded before the start, so the entry exists whenever the report comes.
  pending_.emplace(address, destination);
  g_free(destination);
  start_(address);
  // True means asked for, not finished.
  return true;
}

void WebKitResourceDownloader::OnDownloadStarted(WebKitWebContext*, WebKitDownload* download,
                                                 gpointer self) {
  auto* downloader = static_cast<WebKitResourceDownloader*>(self);
  if (webkit_download_get_web_view(download) != downloader->view_) return;
  const gchar* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
  const auto pending = downloader->pending_.find(uri != nullptr ? uri : "");
  if (pending == downloader->pending_.end()) return;
  // The entry is erased next, so the handler gets its own copy, freed when the signal connection
  // goes.
  gchar* destination = g_strdup(pending->second.c_str());
  downloader->pending_.erase(pending);
  webkit_download_set_allow_overwrite(download, TRUE);
  g_signal_connect_data(
      download, "decide-destination", G_CALLBACK(OnDecideDestination), destination,
      reinterpret_cast<GClosureNotify>(+[](gpointer data, GClosure*) { g_free(data); }),
      GConnectFlags{});
}

}  // namespace lira
