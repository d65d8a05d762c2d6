/*
 * Derives the dialog's proposal from the address, then passes the confirmed path to the downloader
 * exactly as the dialog returned it.
 */
#include "preview/logic/save_resource.h"

#include "preview/logic/address_parts.h"

namespace lira {

SaveAsProposal ProposeSaveAs(std::u16string_view sourceUrl) {
  SaveAsProposal proposal;
  proposal.fileName = AddressFileName(sourceUrl);
  proposal.defaultExt = FileExtension(proposal.fileName);
  // Without an extension this is a plain "*". For ".png" it is "*.png", used as both name and
  // mask.
  proposal.filterName = u"*" + proposal.defaultExt;
  proposal.filterMask = proposal.filterName;
  return proposal;
}

std::u16string WithDefaultExtension(std::u16string_view file, std::u16string_view defaultExt) {
  std::u16string result(file);
  // Looks at the last part only, so a dot in a folder name should not count as an extension.
  if (FileExtension(AddressFileName(file)).empty()) result += defaultExt;
  return result;
}

void SaveResourceAs(const std::u16string& sourceUrl, ISaveAsDialog& dialog,
                    IResourceDownloader& downloader) {
  const auto file = dialog.Run(ProposeSaveAs(sourceUrl));
  // A confirmed but empty name is treated like a cancelled dialog.
  if (!file || file->empty()) return;
  downloader.DownloadToFile(sourceUrl, *file);
}

}  // namespace lira
