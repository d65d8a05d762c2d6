// The preview's context menu on WebKit: the engine's menu is emptied and filled with ours, and a
// picked item runs through the preview window's ContextMenuActions.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "preview/gtk/webkit_leash.h"
#include "preview/logic/context_menu_commands.h"
#include "preview/logic/page_commands.h"

namespace lira {

// Environment variable naming a file that every menu shown is appended to, one item a line
// ("<id> <label>", "-" for the separator) and an empty line after each menu. For tests and
// debugging; unset, nothing is written.
inline constexpr char kMenuLogVariable[] = "LIRABOX_MENU_LOG";

// Puts our menu on the view, and gives its commands the engine and the toolkit; downloads of our
// own pass the view's leash.
std::unique_ptr<PageCommands> AttachWebKitContextMenu(WebKitWebView* view, WebKitLeash& leash,
                                                      ContextMenuActions& actions);

}  // namespace lira
