// A stand-in for the preview around a real browser: every load passes as ours; links, status
// texts and drops do nothing; load events and the web process's messages go to the functions a
// test sets.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "preview/logic/browser_events.h"
#include "preview/logic/browser_factory.h"
#include "preview/logic/navigation_actions.h"
#include "preview/logic/navigation_guard.h"

namespace lira::test {

class QuietBrowserOwner : public INavigationGuard,
                          public INavigationActions,
                          public IBrowserEvents {
 public:
  // What a browser is created with to answer to this owner.
  BrowserSetup Setup() {
    return {.pageScripts = false, .events = *this, .guard = *this, .links = *this, .translate = {}};
  }

  NavigationContext NavigationState() const override {
    return {.viewMode = PreviewMode::vmWebMail, .lastContentUrl = {}};
  }
  bool TakeOwnNavigation(NavigationKind, bool, std::u16string_view) override { return true; }
  bool OpenInBrowser(const std::u16string&) override { return false; }
  void SendMailTo(const std::u16string&) override {}
  void SendCallback(const std::u16string&, const std::u16string&) override {}
  void ShowInFileManager(const std::u16string&) override {}
  void OpenWithDefaultApp(const std::u16string&) override {}
  void OnReady() override {}
  void OnLoadEvent(LoadEvent event) override {
    if (onLoadEvent) onLoadEvent(event);
  }
  void OnProcessMessage(const std::string& name, const UserMessageArgs& args) override {
    if (onMessage) onMessage(name, args);
  }
  void OnStatusMessage(const std::u16string&) override {}
  void OnFilesDropped(const std::vector<std::u16string>&) override {}

  std::function<void(LoadEvent)> onLoadEvent;
  std::function<void(const std::string&, const UserMessageArgs&)> onMessage;
};

}  // namespace lira::test
