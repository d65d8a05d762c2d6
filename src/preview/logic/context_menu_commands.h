// Carrying out a command picked from the preview's context menu.
#pragma once

#include <string>

#include "preview/logic/context_menu_model.h"

namespace lira {

// What the commands do, provided by the preview window over the engine and the toolkit.
class IContextMenuActions {
 public:
  virtual ~IContextMenuActions() = default;
  virtual void EngineCopy() = 0;        // the engine's own copy of the selection
  virtual void EngineViewSource() = 0;  // the engine's own view of the page source
  virtual void CopyLinkToClipboard(const std::u16string& linkUrl) = 0;
  virtual void SaveResourceAs(const std::u16string& sourceUrl) = 0;
  virtual void TranslateText(const std::u16string& selectionText) = 0;
};

// Runs command id with what the menu was opened on. False for an id that is none of the menu's.
bool RunContextMenuCommand(int id, const ContextMenuContext& context, IContextMenuActions& actions);

}  // namespace lira
