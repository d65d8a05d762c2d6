// The preview's content: what is shown, the private copies a refresh loads, the loader that
// hands requests to the browser, the work that follows a load (highlight, page script) and the
// remote-content rule with its report. It answers the leash's questions about the shown content
// itself.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "parentlink/wire/webmail_config.h"
#include "preview/conductor/client_channel.h"
#include "preview/conductor/private_temp_files.h"
#include "preview/logic/browser_engine.h"
#include "preview/logic/content_loader.h"
#include "preview/logic/navigation_guard.h"
#include "preview/logic/shown_content.h"
#include "preview/logic/user_message_args.h"

namespace lira {

class PreviewContent final : public INavigationGuard {
 public:
  struct Hooks {
    // Runs the work once the main loop has handled the events pending now (a burst of the
    // client's messages), never at once.
    std::function<void(std::function<void()> work)> whenIdle;
    // Whether a local file exists (to show "about:blank" instead of an error page).
    std::function<bool(const std::u16string& path)> fileExists;
  };

  // The configuration is read at each use: the client may change it any time. Blocked remote
  // content is reported on `channel`.
  PreviewContent(const ConfigRecord& config, ClientChannel& channel, Hooks hooks);
  ~PreviewContent() override;
  PreviewContent(const PreviewContent&) = delete;
  PreviewContent& operator=(const PreviewContent&) = delete;

  // The browser once created (nullptr: gone). It is loaded into once it is also ready, which
  // it may tell before its creation has returned.
  void SetBrowser(IBrowserEngine* browser);
  void Ready();
  void OnLoadEvent(LoadEvent event) { loader_.OnLoadEvent(event); }
  // A message from the web process: its word of remote content it kept out.
  void OnProcessMessage(const std::string& name, const UserMessageArgs& args);
  // The browser, while it may be used.
  IBrowserEngine* Browser() const { return browser_; }

  // An address or local path; empty: the one shown last.
  void NavigateTo(const std::u16string& address);
  // An HTML string (UTF-8); empty: a blank page.
  void DisplayHtml(std::string html);
  // The configured start page, as it is, without showing it as the content.
  void Home();
  void Back();
  void Forward();
  void Reload();
  // Drops a load not yet started and stops the current one.
  void Stop();
  // The shown HTML reloads from a private copy, so the engine's history keeps it.
  void Refresh();
  void SetZoom(int percent);
  // Highlighted on each page we load from now on; empty: none.
  void SetHighlight(std::u16string text) { highlightText_ = std::move(text); }

  const ShownContent& Shown() const { return shown_; }

  // INavigationGuard
  NavigationContext NavigationState() const override;
  bool TakeOwnNavigation(NavigationKind kind, bool redirect, std::u16string_view address) override;

 private:
  void LoadBlank();
  void SaveHtmlToTempFile();
  // The work that follows a main-frame load: the highlight after content we asked for, the page
  // script after any matching page.
  void OnLoadEnded(bool ours);
  void Highlight();
  void RunPageScript();

  const ConfigRecord& config_;
  ClientChannel& channel_;
  Hooks hooks_;
  ShownContent shown_;
  std::u16string highlightText_;
  bool finding_ = false;          // the shown page has our highlight on it
  std::optional<int> zoomLevel_;  // asked for before the browser existed
  ContentLoader loader_;
  PrivateTempFiles tempFiles_;  // before the browser: it may be showing one when it goes
  IBrowserEngine* browser_ = nullptr;
  bool ready_ = false;
};

}  // namespace lira
