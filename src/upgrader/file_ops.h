// The file-system steps of an upgrade, behind one small interface so that tests can make any
// step fail.
#pragma once

#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "upgrader/beneath.h"
#include "upgrader/folder_tree.h"

namespace lira {

// The update folder may be writable by others, and a folder inside the installation too: the
// update folder and the installation folder are each opened once, and every later step works
// under those two descriptors, one name at a time, without following links. Names are relative,
// with "/" separators, neither absolute nor climbing out.
class IFileOps {
 public:
  virtual ~IFileOps() = default;
  // Opens the update folder for all that follows; false when it is missing or, for a run as
  // root, when it or a folder above it could be changed by another user.
  virtual bool OpenUpdate(const std::u16string& folder) = 0;
  // Opens the installation folder for all that follows; false when it is missing or no folder.
  virtual bool OpenInstallation(const std::u16string& folder) = 0;

  // The bytes of a regular file of the update; nullopt when it is missing, a link or no
  // regular file.
  virtual std::optional<std::string> ReadUpdateFile(const std::u16string& name) = 0;
  // A regular file of the update, reached without links.
  virtual bool IsUpdateFile(const std::u16string& name) = 0;

  // In the installation: anything but a folder, a link counting as itself.
  virtual bool FileExists(const std::u16string& name) = 0;
  // Creates the installation's missing folders for the update file `name`, each with the mode
  // of its folder in the update, capped; true when they all exist afterwards (a link or a file
  // in a folder's place fails).
  virtual bool MakeFolders(const std::u16string& name) = 0;
  // Copies the update file `name` over the same name in the installation so that the
  // destination is either the old or the whole new file, with the source's times and its mode,
  // capped. A link at the destination fails.
  virtual bool CopyFile(const std::u16string& name) = 0;
  // Never replaces an existing file at `to`, and never moves a link.
  virtual bool RenameFile(const std::u16string& from, const std::u16string& to) = 0;
  virtual bool DeleteFile(const std::u16string& name) = 0;
  // Removes a file, or a folder with all it holds; stays on the folder's file system and never
  // follows links, not even one put in place while it runs.
  virtual bool DeleteTree(const std::u16string& name) = 0;
  // Writes what was copied into the installation to the disk.
  virtual void Flush() = 0;

  // The update folder may be cleaned up (see IsDeletableUpdateFolder).
  virtual bool MayCleanUpdate() = 0;
  // Deletes the named files of the update (never a folder), then the folders that this left
  // empty, the update folder included.
  virtual void DeleteUpdateFiles(const std::vector<std::u16string>& names) = 0;
};

class PosixFileOps : public IFileOps {
 public:
  explicit PosixFileOps(LookedHook looked = {}) : looked_(std::move(looked)) {}

  bool OpenUpdate(const std::u16string& folder) override;
  bool OpenInstallation(const std::u16string& folder) override;
  std::optional<std::string> ReadUpdateFile(const std::u16string& name) override;
  bool IsUpdateFile(const std::u16string& name) override;
  bool FileExists(const std::u16string& name) override;
  bool MakeFolders(const std::u16string& name) override;
  bool CopyFile(const std::u16string& name) override;
  bool RenameFile(const std::u16string& from, const std::u16string& to) override;
  bool DeleteFile(const std::u16string& name) override;
  bool DeleteTree(const std::u16string& name) override;
  void Flush() override;
  bool MayCleanUpdate() override;
  void DeleteUpdateFiles(const std::vector<std::u16string>& names) override;

 private:
  UniqueFd OpenUpdateFile(const std::string& name, struct stat& st);
  int InstallationFolderOf(const std::string& name);

  LookedHook looked_;
  std::string updatePath_;
  FolderTree update_{UniqueFd()};
  FolderTree installation_{UniqueFd()};
  pid_t pid_ = getpid();  // names the drafts
  unsigned draftCount_ = 0;
};

}  // namespace lira
