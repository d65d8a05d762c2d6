// The preview's browser on its leash: the WebKit browser with a WebKitLeash attached. Loads the
// preview starts itself are noted as its own before they reach the engine, and wait until the
// script filter is ready, so that not even the first page can request a script.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "preview/engine/webkit_browser_engine.h"
#include "preview/navigation_guard.h"
#include "preview/webkit_leash.h"

namespace lira {

class LeashedBrowser final : public IBrowserEngine {
 public:
  LeashedBrowser(std::unique_ptr<WebKitBrowserEngine> engine, INavigationGuard& guard);
  LeashedBrowser(const LeashedBrowser&) = delete;
  LeashedBrowser& operator=(const LeashedBrowser&) = delete;

  WebKitLeash& Leash() { return *leash_; }

  void LoadUri(const std::u16string& uri) override;
  void LoadHtml(const std::u16string& html) override;
  bool CanGoBack() const override { return engine_->CanGoBack(); }
  void GoBack() override;
  bool CanGoForward() const override { return engine_->CanGoForward(); }
  void GoForward() override;
  void Reload() override;
  void StopLoad() override { engine_->StopLoad(); }
  void SetZoomLevel(double level) override { engine_->SetZoomLevel(level); }
  void Find(const std::u16string& text) override { engine_->Find(text); }
  void StopFinding() override { engine_->StopFinding(); }
  void ExecuteJavaScript(const std::u16string& script) override {
    engine_->ExecuteJavaScript(script);
  }
  std::u16string MainFrameUri() const override { return engine_->MainFrameUri(); }
  void SetPageScriptsEnabled(bool enabled) override { engine_->SetPageScriptsEnabled(enabled); }
  void SendProcessMessage(const std::string& name, const UserMessageArgs& args) override {
    engine_->SendProcessMessage(name, args);
  }
  void SetMessageHandler(MessageHandler handler) override {
    engine_->SetMessageHandler(std::move(handler));
  }
  void SetMainFrameLoadFinishedHandler(LoadFinishedHandler handler) override {
    engine_->SetMainFrameLoadFinishedHandler(std::move(handler));
  }

 private:
  // Runs a load of our own now, or once the script filter is ready.
  void OwnLoad(std::function<void()> load);
  void RunWaitingLoads();
  // The address the engine gave the load it has just been asked for.
  void ExpectActiveUri();
  void ExpectHistoryItem(WebKitBackForwardListItem* item);

  std::unique_ptr<WebKitBrowserEngine> engine_;
  std::unique_ptr<WebKitLeash> leash_;
  std::vector<std::function<void()>> waitingLoads_;
};

// The factory's hook: the browser it created, leashed to the preview window's guard.
std::unique_ptr<IBrowserEngine> LeashBrowser(std::unique_ptr<WebKitBrowserEngine> engine,
                                             INavigationGuard& guard);

}  // namespace lira
