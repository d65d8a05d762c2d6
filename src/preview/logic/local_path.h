// The local file that an "explorer:" or "openfile:" link names.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lira {

using FileExistsFn = std::function<bool(std::u16string_view)>;

// `name` when such a file exists. Otherwise, when the shown content is a local path (begins with
// "/"), the file-name part of `name` (after its last "/", "\" or ":") in the shown content's
// folder; else `name` unchanged.
std::u16string ResolveLocalPath(std::u16string_view name, std::u16string_view lastContentUrl,
                                const FileExistsFn& exists);

// The existing file that the text after the link's scheme names: ResolveLocalPath of the text as
// written, else of its percent-decoded (UTF-8) form, since the engine percent-encodes blanks and
// non-ASCII letters in such links. Empty when neither names a file.
std::u16string LocalLinkTarget(std::u16string_view text, std::u16string_view lastContentUrl,
                               const FileExistsFn& exists);

}  // namespace lira
