#include "upgrader/file_replacer.h"

#include "platform/tick_clock.h"
#include "textutil/encoding.h"

namespace lira {

std::u16string FileReplacer::AsidePath(std::u16string_view dest) {
  const auto slash = dest.find_last_of(u'/');
  const auto nameStart = slash == std::u16string_view::npos ? 0 : slash + 1;
  const auto dot = dest.find_last_of(u'.');
  const auto stem =
      (dot != std::u16string_view::npos && dot >= nameStart) ? dest.substr(0, dot) : dest;
  return std::u16string(stem) + u".old";
}

bool FileReplacer::CopyInto(const UpdateFile& from, const std::u16string& target) {
  files_.MakeFolders(target, from);
  return files_.CopyFile(from, target + from.relative);
}

bool FileReplacer::ReplaceFile(const UpdateFile& source, const std::u16string& target) {
  if (!files_.IsUpdateFile(source)) return false;
  files_.MakeFolders(target, source);
  if (CopyInto(source, target)) return true;

  const std::u16string dest = target + source.relative;
  const std::u16string aside = AsidePath(dest);
  if (files_.FileExists(aside)) ForceDeleteFile(aside);
  if (!files_.RenameFile(dest, aside)) return false;
  if (files_.MakeFolders(target, source) && CopyInto(source, target)) return true;
  // The old file goes back in place rather than leave the installation without it.
  files_.RenameFile(aside, dest);
  return false;
}

bool FileReplacer::ForceDeleteFile(const std::u16string& path) {
  if (Gone(path)) return true;
  if (files_.DeleteFile(path) && Gone(path)) return true;
  if (files_.DeleteTree(path) && Gone(path)) return true;
  if (files_.DeleteFile(path) && Gone(path)) return true;
  return files_.RenameFile(path, path + u".temp" + FromUtf8(std::to_string(MillisecondClock())));
}

}  // namespace lira
