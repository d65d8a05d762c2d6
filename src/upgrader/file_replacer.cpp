/*
 * Replaces one installed file, falling back step by step. ReplaceFile first copies straight over
 * the old file; if that fails, it clears the ".old" name, moves the old file there and copies
 * again.
 */
#include "upgrader/file_replacer.h"

#include "platform/tick_clock.h"
#include "textutil/encoding.h"

namespace lira {

std::u16string FileReplacer::AsidePath(std::u16string_view name) {
  const auto slash = name.find_last_of(u'/');
  const auto nameStart = slash == std::u16string_view::npos ? 0 : slash + 1;
  // A dot in a folder name does not count: "a.b/run" gives "a.b/run.old", while "bin/run.so" gives
  // "bin/run.old".
  const auto dot = name.find_last_of(u'.');
  const auto stem =
      (dot != std::u16string_view::npos && dot >= nameStart) ? name.substr(0, dot) : name;
  return std::u16string(stem) + u".old";
}

bool FileReplacer::CopyInto(const std::u16string& name) {
  return files_.MakeFolders(name) && files_.CopyFile(name);
}

bool FileReplacer::ReplaceFile(const std::u16string& name) {
  // Checked first, so that a name the update lacks never moves the installed file aside.
  if (!files_.IsUpdateFile(name)) return false;
  if (CopyInto(name)) return true;

  const std::u16string aside = AsidePath(name);
  if (files_.FileExists(aside)) ForceDeleteFile(aside);
  if (!files_.RenameFile(name, aside)) return false;
  if (CopyInto(name)) return true;
  // The old file goes back in place rather than leave the installation without it.
  files_.RenameFile(aside, name);
  return false;
}

bool FileReplacer::ForceDeleteFile(const std::u16string& name) {
  if (Gone(name)) return true;
  if (files_.DeleteFile(name) && Gone(name)) return true;
  if (files_.DeleteTree(name) && Gone(name)) return true;
  if (files_.DeleteFile(name) && Gone(name)) return true;
  return files_.RenameFile(name, name + u".temp" + FromUtf8(std::to_string(MillisecondClock())));
}

}  // namespace lira
