// Opening a web address outside the preview.
#pragma once

#include <string_view>

#include "platform/process_launcher.h"

namespace lira {

// Only a web address (IsWebAddress) goes to a browser; anything else starts nothing. When
// `httpBrowserExtName` (the configured browser program) names an existing file, starts it
// with the address as its one argument; otherwise, or when that fails, OpenURLInBrowser. True
// when a browser was started.
bool OpenInBrowser(std::u16string_view address, std::u16string_view httpBrowserExtName,
                   IProcessLauncher& launcher = SystemLauncher());

}  // namespace lira
