// The preview's context menu on WebKit: the engine's menu is emptied and filled with ours, and a
// picked item runs through the preview window's ContextMenuActions.
#pragma once

#include <memory>

#include "platform/window_message.h"
#include "preview/context_menu_commands.h"
#include "preview/engine/browser_engine.h"
#include "preview/page_commands.h"

namespace lira {

// Environment variable naming a file that every menu shown is appended to, one item a line
// ("<id> <label>", "-" for the separator) and an empty line after each menu. For tests and
// debugging; unset, nothing is written.
inline constexpr char kMenuLogVariable[] = "LIRABOX_MENU_LOG";

// Puts our menu on the browser shown in the form window, and gives its commands the engine and
// the toolkit. nullptr when the form holds no WebKit view.
std::unique_ptr<PageCommands> AttachWebKitContextMenu(WindowHandle form, IBrowserEngine& browser,
                                                      ContextMenuActions& actions);

}  // namespace lira
