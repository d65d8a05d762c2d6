/*
 * Maps a picked menu id to one call on the actions interface, passing along the link, image
 * address or selection held in the context.
 */
#include "preview/logic/context_menu_commands.h"

namespace lira {

bool RunContextMenuCommand(int id, const ContextMenuContext& context,
                           IContextMenuActions& actions) {
  switch (id) {
    case kCmdCopy:
      actions.EngineCopy();
      return true;
    case kCmdViewSource:
      actions.EngineViewSource();
      return true;
    case kCmdCopyLink:
      actions.CopyLinkToClipboard(context.linkUrl);
      return true;
    case kCmdSaveAs:
      actions.SaveResourceAs(context.sourceUrl);
      return true;
    case kCmdTranslate:
      actions.TranslateText(context.selectionText);
      return true;
    default:
      // No action has run at this point, so the caller may handle the id itself.
      return false;
  }
}

}  // namespace lira
