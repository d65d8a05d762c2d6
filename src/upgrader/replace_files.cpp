#include "upgrader/replace_files.h"

#include <cstdint>
#include <exception>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "textutil/str_helpers.h"
#include "upgrader/dir_snapshot.h"
#include "upgrader/file_replacer.h"

namespace lira {
namespace {

std::u16string WithSlash(std::u16string path) {
  if (!EndsWith(u"/", path, true)) path += u'/';
  return path;
}

std::u16string RelativeName(const SnapshotEntry& entry, std::size_t rootLength) {
  if (entry.fileName.size() <= rootLength) return {};
  return entry.fileName.substr(rootLength, kMaxRelativeName);
}

// The listed names, in order; nullopt in place of one that is absolute or climbs out.
std::vector<std::optional<std::u16string>> ListedNames(const DirSnapshot& snapshot) {
  std::vector<std::optional<std::u16string>> names;
  for (const auto& entry : snapshot.entries) {
    names.push_back(SafeRelativePath(RelativeName(*entry, snapshot.rootDir.size())));
  }
  return names;
}

bool ReplaceEntries(const std::vector<std::optional<std::u16string>>& names, IFileOps& files,
                    IReplaceProgress& progress) {
  FileReplacer replacer(files);
  const std::size_t count = names.size();
  for (std::size_t i = 0; i < count; ++i) {
    progress.SetProgress(static_cast<int>(static_cast<std::uint64_t>(i) * 100 / count));
    if (!names[i] || !replacer.ReplaceFile(*names[i])) return false;
  }
  return true;
}

// Reads the snapshot through the open update folder; false when it is missing, cannot be read
// or lists nothing.
bool LoadSnapshot(IFileOps& files, const std::u16string& name, DirSnapshot& snapshot) {
  const auto bytes = files.ReadUpdateFile(name);
  if (!bytes) return false;
  std::istringstream stream(*bytes);
  snapshot.LoadFromStream(stream);
  return !snapshot.entries.empty();
}

// The snapshot and the files that it lists, the update's only files we know to be ours.
std::vector<std::u16string> UpdateFiles(const std::u16string& snapshotName,
                                        const std::vector<std::optional<std::u16string>>& names) {
  std::vector<std::u16string> files{snapshotName};
  for (const auto& name : names) {
    if (name) files.push_back(*name);
  }
  return files;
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

std::u16string ClientProgramPath(const UpgradeParams& params) {
  return WithSlash(params.installFolder) + params.clientExe;
}

bool ReplaceFiles(const UpgradeParams& params, IFileOps& files, IReplaceProgress& progress) {
  const auto slash = params.snapshotFile.find_last_of(u'/');
  if (params.installFolder.empty() || slash == std::u16string::npos) return false;
  const std::u16string snapshotName = params.snapshotFile.substr(slash + 1);
  // Opened once, before the snapshot: every later step works in the folder seen now.
  if (!files.OpenUpdate(params.snapshotFile.substr(0, slash + 1))) return false;
  DirSnapshot snapshot;
  if (!LoadSnapshot(files, snapshotName, snapshot)) return false;
  const auto names = ListedNames(snapshot);
  // Without its first file the snapshot describes no update of ours: perhaps a document.
  if (!names.front() || !files.IsUpdateFile(*names.front())) return false;
  if (!files.OpenInstallation(params.installFolder)) return false;

  const auto cleanUp = [&] {
    // What was copied reaches the disk before the only other copy goes.
    files.Flush();
    if (files.MayCleanUpdate()) files.DeleteUpdateFiles(UpdateFiles(snapshotName, names));
  };
  bool ok = false;
  try {
    ok = ReplaceEntries(names, files, progress);
  } catch (...) {
    cleanUp();
    throw;
  }
  cleanUp();
  return ok;
}

}  // namespace lira
