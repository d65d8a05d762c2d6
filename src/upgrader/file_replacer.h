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

  bool ReplaceFile(const std::u16string& source, const std::u16string& dest);
  // Deletes the file by every means; where all fail, renames it to path + ".temp" + tick count.
  bool ForceDeleteFile(const std::u16string& path);
  // Creates the destination's folder, then copies.
  bool ShellCopyFile(const std::u16string& from, const std::u16string& to);

  // dest with its extension (from the file name's last dot) replaced by ".old".
  static std::u16string AsidePath(std::u16string_view dest);
  // Everything before the last "/" ("" when there is none).
  static std::u16string FolderOf(std::u16string_view path);

 private:
  bool Gone(const std::u16string& path) { return !files_.FileExists(path); }

  IFileOps& files_;
};

}  // namespace lira
