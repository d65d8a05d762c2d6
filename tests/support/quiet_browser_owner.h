// A stand-in for the preview window around a real browser: every load passes as ours; links,
// menu commands, status texts and drops do nothing.
#pragma once

#include "preview/logic/browser_factory.h"
#include "preview/logic/context_menu_commands.h"
#include "preview/logic/navigation_guard.h"

namespace lira::test {

class QuietBrowserOwner : public INavigationGuard,
                          public ContextMenuActions,
                          public IBrowserEvents {
 public:
  NavigationContext NavigationState() const override {
    return {.viewMode = PreviewMode::vmWebMail, .lastContentUrl = {}};
  }
  bool TakeOwnNavigation(NavigationKind, bool, std::u16string_view) override { return true; }
  bool OpenInBrowser(const std::u16string&) override { return false; }
  void SendMailTo(const std::u16string&) override {}
  void SendCallback(const std::u16string&, const std::u16string&) override {}
  void ShowFileInExplorer(const std::u16string&) override {}
  void ShellOpenFile(const std::u16string&) override {}
  void EngineCopy() override {}
  void EngineViewSource() override {}
  void CopyLinkToClipboard(const std::u16string&) override {}
  void SaveResourceAs(const std::u16string&) override {}
  void TranslateText(const std::u16string&) override {}
  void OnStatusMessage(const std::u16string&) override {}
  void OnFilesDropped(const std::vector<std::u16string>&) override {}
};

}  // namespace lira::test
