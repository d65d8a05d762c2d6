// "Save As..." downloads with the engine: the download goes straight into the file the user
// chose, replacing it (the dialog asked before).
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <string>

#include "preview/logic/save_resource.h"

namespace lira {

class WebKitResourceDownloader final : public IResourceDownloader {
 public:
  // Starts the engine's download of an address for the view; the download then reports itself
  // through the context's "download-started".
  using Start = std::function<void(const std::string& uri)>;

  WebKitResourceDownloader(WebKitWebView* view, Start start);
  ~WebKitResourceDownloader() override;
  WebKitResourceDownloader(const WebKitResourceDownloader&) = delete;
  WebKitResourceDownloader& operator=(const WebKitResourceDownloader&) = delete;

  bool DownloadToFile(const std::u16string& url, const std::u16string& file) override;

 private:
  static void OnDownloadStarted(WebKitWebContext* context, WebKitDownload* download, gpointer self);

  WebKitWebView* view_;
  WebKitWebContext* context_;
  Start start_;
  // Address -> destination URI, for the downloads asked for and not yet started.
  std::multimap<std::string, std::string> pending_;
};

}  // namespace lira
