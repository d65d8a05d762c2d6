// Copying an update's files over the installation, as its snapshot lists them, then removing
// the update folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "upgrader/file_ops.h"
#include "upgrader/params.h"

namespace lira {

// Told before each file; called on the thread that runs the replacement.
class IReplaceProgress {
 public:
  virtual ~IReplaceProgress() = default;
  virtual void SetProgress(int percent) = 0;
};

// At most this many characters of an entry's relative name are used.
inline constexpr std::size_t kMaxRelativeName = 260;

// True when every listed file was replaced. A snapshot that is missing, cannot be read, lists
// no file or whose first listed file is missing is a failure that touches nothing: it names no
// update, and the folder it lies in may be any folder at all. Otherwise the update is cleaned
// up, whatever the outcome: the snapshot, the files it lists and the folders that this leaves
// empty, never anything else.
bool ReplaceFiles(const UpgradeParams& params, IFileOps& files, IReplaceProgress& progress);

// The entry's path with "/" separators, or nullopt when it is absolute or climbs out with "..".
std::optional<std::u16string> SafeRelativePath(std::u16string_view relative);

// installFolder joined with clientExe.
std::u16string ClientProgramPath(const UpgradeParams& params);

}  // namespace lira
