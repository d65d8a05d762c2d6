#include "upgrader/replace_files.h"

#include <cstdint>
#include <exception>
#include <stdexcept>

#include "textutil/str_helpers.h"
#include "upgrader/dir_snapshot.h"
#include "upgrader/file_replacer.h"

namespace lira {
namespace {

std::u16string WithSlash(std::u16string path) {
  if (!EndsWith(u"/", path, true)) path += u'/';
  return path;
}

// Same folder, or one inside it.
bool IsWithin(std::u16string_view path, std::u16string_view folder) {
  if (path == folder) return true;
  const std::u16string prefix =
      folder == u"/" ? std::u16string(folder) : WithSlash(std::u16string(folder));
  return path.substr(0, prefix.size()) == prefix;
}

std::u16string RelativeName(const SnapshotEntry& entry, std::size_t rootLength) {
  if (entry.fileName.size() <= rootLength) return {};
  return entry.fileName.substr(rootLength, kMaxRelativeName);
}

bool ReplaceEntries(const DirSnapshot& snapshot, const std::u16string& source,
                    const std::u16string& target, IFileOps& files, IReplaceProgress& progress) {
  FileReplacer replacer(files);
  const std::size_t count = snapshot.entries.size();
  for (std::size_t i = 0; i < count; ++i) {
    progress.SetProgress(static_cast<int>(static_cast<std::uint64_t>(i) * 100 / count));
    const auto relative =
        SafeRelativePath(RelativeName(*snapshot.entries[i], snapshot.rootDir.size()));
    if (!relative || !replacer.ReplaceFile(UpdateFile{source, *relative}, target)) return false;
  }
  return true;
}

// Loads the snapshot; false when it is missing, cannot be read or lists nothing.
bool LoadSnapshot(const std::u16string& path, DirSnapshot& snapshot) {
  try {
    return snapshot.LoadFromFile(path) && !snapshot.entries.empty();
  } catch (const std::runtime_error&) {
    return false;
  }
}

}  // namespace

std::optional<std::u16string> SafeRelativePath(std::u16string_view relative) {
  std::u16string path(relative);
  for (auto& c : path) {
    if (c == u'\\') c = u'/';
  }
  if (!path.empty() && path.front() == u'/') return std::nullopt;
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto end = std::min(path.find(u'/', start), path.size());
    if (path.compare(start, end - start, u"..") == 0) return std::nullopt;
    start = end + 1;
  }
  return path;
}

bool IsDeletableUpdateFolder(IFileOps& files, const std::u16string& source,
                             const std::u16string& target) {
  const std::u16string folder = files.CanonicalPath(source);
  if (folder.empty() || folder == u"/" || files.IsMountPoint(folder)) return false;
  const std::u16string home = files.CanonicalPath(files.HomeFolder());
  if (!home.empty() && IsWithin(home, folder)) return false;
  const std::u16string installation = files.CanonicalPath(target);
  return installation.empty() || !IsWithin(installation, folder);
}

std::u16string ClientProgramPath(const UpgradeParams& params) {
  return WithSlash(params.installFolder) + params.clientExe;
}

bool ReplaceFiles(const UpgradeParams& params, IFileOps& files, IReplaceProgress& progress) {
  if (params.installFolder.empty() || !files.DirectoryExists(params.installFolder)) return false;
  const auto slash = params.snapshotFile.find_last_of(u'/');
  const std::u16string source =
      slash == std::u16string::npos ? std::u16string() : params.snapshotFile.substr(0, slash + 1);
  const std::u16string target = WithSlash(params.installFolder);

  const auto removeUpdate = [&] {
    // What was copied reaches the disk before the only other copy goes.
    files.Flush(target);
    if (IsDeletableUpdateFolder(files, source, target)) files.DeleteTree(source);
  };
  DirSnapshot snapshot;
  if (!LoadSnapshot(params.snapshotFile, snapshot)) return false;
  bool ok = false;
  try {
    ok = ReplaceEntries(snapshot, source, target, files, progress);
  } catch (...) {
    removeUpdate();
    throw;
  }
  removeUpdate();
  return ok;
}

}  // namespace lira
