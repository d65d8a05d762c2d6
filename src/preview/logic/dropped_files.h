// Files dropped on the preview arrive as a "text/uri-list": only local files count.
#pragma once

#include <string>
#include <vector>

namespace lira {

// The local paths of the "file:" URIs among `uris`, in their order; URIs of other schemes or of
// another host are skipped.
std::vector<std::u16string> DroppedFilePaths(const std::vector<std::string>& uris);

}  // namespace lira
