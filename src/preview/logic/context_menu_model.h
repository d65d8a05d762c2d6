// The preview's own context menu, which replaces the engine's: which items it shows for what
// the user right-clicked.
#pragma once

#include <string>
#include <vector>

namespace lira {

// Command ids. 113 and 132 are the engine's own copy and view-source commands; ours lie in the
// engine's range of user-defined commands (from 26500).
enum ContextMenuCommandId : int {
  kCmdCopy = 113,
  kCmdViewSource = 132,
  kCmdCopyLink = 26501,
  kCmdSaveAs = 26502,
  kCmdTranslate = 26503,
};

// What was right-clicked, as the engine describes it.
struct ContextMenuContext {
  bool isLink = false;        // the context is a link
  bool hasSelection = false;  // the context has a selection
  bool isImage = false;       // the media under the pointer is an image
  std::u16string linkUrl;
  std::u16string sourceUrl;  // the image's address
  std::u16string selectionText;
};

struct ContextMenuEntry {
  bool separator = false;
  int id = 0;  // 0 for a separator
  std::u16string label;

  bool operator==(const ContextMenuEntry&) const = default;
};

// The menu in display order. "View Source..." is always there, so it is never empty.
std::vector<ContextMenuEntry> BuildContextMenu(const ContextMenuContext& context);

}  // namespace lira
