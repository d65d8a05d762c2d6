/*
 * Builds the menu as a flat list; selection, link and image are tested independently, so a linked
 * image gets both items.
 */
#include "preview/logic/context_menu_model.h"

namespace lira {

namespace {

ContextMenuEntry Item(int id, std::u16string label) { return {false, id, std::move(label)}; }

}  // namespace

std::vector<ContextMenuEntry> BuildContextMenu(const ContextMenuContext& context) {
  std::vector<ContextMenuEntry> menu;
  if (context.hasSelection) {
    menu.push_back(Item(kCmdCopy, u"Copy"));
    menu.push_back(Item(kCmdTranslate, u"Translaction..."));
  }
  if (context.isLink) menu.push_back(Item(kCmdCopyLink, u"Copy Link"));
  if (context.isImage) menu.push_back(Item(kCmdSaveAs, u"Save As..."));
  // Divides the conditional items from the fixed last one; without any of them the menu would
  // otherwise open with a separator.
  if (!menu.empty()) menu.push_back({true, 0, {}});
  menu.push_back(Item(kCmdViewSource, u"View Source..."));
  return menu;
}

}  // namespace lira
