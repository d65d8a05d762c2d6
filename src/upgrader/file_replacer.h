// Replacing one file of the installation: copy over it, else move it aside to ".old" and copy
// again.
#pragma once

#include <string>
#include <string_view>

#include "upgrader/file_ops.h"

namespace lira {

class FileReplacer {
 public:
  explicit FileReplacer(IFileOps& files) : files_(files) {}

  // Replaces target + source.relative; target ends with "/".
  bool ReplaceFile(const UpdateFile& source, const std::u16string& target);
  // Deletes the file by every means; where all fail, renames it to path + ".temp" + the millisecond
  // clock.
  bool ForceDeleteFile(const std::u16string& path);
  // Creates the destination's folders, then copies.
  bool CopyInto(const UpdateFile& from, const std::u16string& target);

  // dest with its extension (from the file name's last dot) replaced by ".old".
  static std::u16string AsidePath(std::u16string_view dest);

 private:
  bool Gone(const std::u16string& path) { return !files_.FileExists(path); }

  IFileOps& files_;
};

}  // namespace lira
