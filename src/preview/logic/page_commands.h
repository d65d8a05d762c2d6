// What the context menu's commands need from the engine and the toolkit, so that the preview
// window's side of them stays free of both.
#pragma once

#include <string>

#include "preview/logic/save_resource.h"

namespace lira {

class PageCommands {
 public:
  virtual ~PageCommands() = default;
  // The engine's copy of the page's selection.
  virtual void CopySelection() = 0;
  // Shows the source of the page's document, read-only.
  virtual void ShowPageSource() = 0;
  virtual void CopyTextToClipboard(const std::u16string& text) = 0;
  virtual SaveAsDialog& SaveDialog() = 0;
  virtual ResourceDownloader& Downloader() = 0;
};

}  // namespace lira
