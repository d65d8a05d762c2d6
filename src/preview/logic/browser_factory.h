// Creating the preview's browser and receiving its events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "preview/logic/browser_engine.h"
#include "preview/logic/context_menu_commands.h"
#include "preview/logic/navigation_guard.h"

namespace lira {

// The engine's events that the preview window handles, on the main thread.
class IBrowserEvents {
 public:
  virtual ~IBrowserEvents() = default;
  // The status text changed, e.g. the pointer entered a link (its address) or left it (empty).
  virtual void OnStatusMessage(const std::u16string& text) = 0;
  // Files were dropped on the browser: their local paths.
  virtual void OnFilesDropped(const std::vector<std::u16string>& paths) = 0;
};

class IBrowserFactory {
 public:
  virtual ~IBrowserFactory() = default;
  // Creates the browser inside the form, on the guard's leash and with the preview's context
  // menu; nullptr when creation cannot start now. pageScripts off keeps the page's own scripts
  // from running.
  virtual std::unique_ptr<IBrowserEngine> CreateBrowser(bool pageScripts, IBrowserEvents& events,
                                                        INavigationGuard& guard,
                                                        ContextMenuActions& menuActions) = 0;
};

}  // namespace lira
