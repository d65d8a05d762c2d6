// "View Source...": the source of the page's document, read-only, in a window of its own.
// WebKitGTK has no view-source mode; the text is the document's main resource as loaded.
#pragma once

#include <webkit2/webkit2.h>

namespace lira {

// Opens the window once the engine has handed over the resource's bytes; nothing when the page
// has no main resource or its data cannot be had.
void ShowPageSource(WebKitWebView* view);

}  // namespace lira
