// "Save As..." on an image: propose a file name from its address, let the user choose the file,
// and download the image into it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lira {

struct SaveAsProposal {
  std::u16string fileName;    // the address's last part
  std::u16string defaultExt;  // its extension with the ".", or empty
  std::u16string filterName;  // "*" + extension
  std::u16string filterMask;  // "*" + extension

  bool operator==(const SaveAsProposal&) const = default;
};

SaveAsProposal ProposeSaveAs(std::u16string_view sourceUrl);

// The file the user named, with the default extension added when the name has none.
std::u16string WithDefaultExtension(std::u16string_view file, std::u16string_view defaultExt);

// The modal save dialog, owned by the preview window.
class ISaveAsDialog {
 public:
  virtual ~ISaveAsDialog() = default;
  // The file the user confirmed, or nothing when cancelled.
  virtual std::optional<std::u16string> Run(const SaveAsProposal& proposal) = 0;
};

class IResourceDownloader {
 public:
  virtual ~IResourceDownloader() = default;
  // Starts fetching url into file; false when it could not start. The outcome is not awaited.
  virtual bool DownloadToFile(const std::u16string& url, const std::u16string& file) = 0;
};

// A cancelled dialog does nothing; a failed download is not reported.
void SaveResourceAs(const std::u16string& sourceUrl, ISaveAsDialog& dialog,
                    IResourceDownloader& downloader);

}  // namespace lira
