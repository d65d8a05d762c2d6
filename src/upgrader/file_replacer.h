// Replacing one file of the installation: copy over it, else move it aside to ".old" and copy
// again.
#pragma once

#include <string>
#include <string_view>

#include "upgrader/file_ops.h"

namespace lira {

// Names are relative to the update folder and the installation folder alike.
class FileReplacer {
 public:
  explicit FileReplacer(IFileOps& files) : files_(files) {}

  bool ReplaceFile(const std::u16string& name);
  // Deletes the file by every means; where all fail, renames it to name + ".temp" + the millisecond
  // clock.
  bool ForceDeleteFile(const std::u16string& name);
  // Creates the destination's folders, then copies.
  bool CopyInto(const std::u16string& name);

  // name with its extension (from the file name's last dot) replaced by ".old".
  static std::u16string AsidePath(std::u16string_view name);

 private:
  bool Gone(const std::u16string& name) { return !files_.FileExists(name); }

  IFileOps& files_;
};

}  // namespace lira
