// Creating the preview's browser with the parts it talks to.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "preview/logic/browser_engine.h"
#include "preview/logic/browser_events.h"
#include "preview/logic/navigation_actions.h"
#include "preview/logic/navigation_guard.h"

namespace lira {

struct BrowserSetup {
  // Off keeps the page's own scripts from running (preview mode).
  bool pageScripts = false;
  IBrowserEvents& events;
  // The leash's questions (the shown content) and what its decisions do (link actions).
  INavigationGuard& guard;
  INavigationActions& links;
  // The context menu's "Translaction..." with the text it was opened on; the menu's other
  // commands are the browser's own.
  std::function<void(const std::u16string& selection)> translate;
};

class IBrowserFactory {
 public:
  virtual ~IBrowserFactory() = default;
  // Creates the browser inside the form; nullptr when it cannot be created.
  virtual std::unique_ptr<IBrowserEngine> CreateBrowser(BrowserSetup setup) = 0;
};

}  // namespace lira
