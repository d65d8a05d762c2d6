// The preview's context menu on WebKit: the engine's menu is emptied and filled with ours, and a
// picked item runs on the view itself; only "Translaction..." goes outside.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "preview/gtk/webkit_leash.h"
#include "preview/logic/context_menu_commands.h"

namespace lira {

// Environment variable naming a file that every menu shown is appended to, one item a line
// ("<id> <label>", "-" for the separator) and an empty line after each menu. For tests and
// debugging; unset, nothing is written.
inline constexpr char kMenuLogVariable[] = "LIRABOX_MENU_LOG";

// Puts our menu on the view for as long as the returned object lives; downloads of our own pass
// the view's leash, a translation goes to `translate` with the text the menu was opened on.
std::unique_ptr<IContextMenuActions> AttachWebKitContextMenu(
    WebKitWebView* view, WebKitLeash& leash,
    std::function<void(const std::u16string& selection)> translate);

}  // namespace lira
