// The file-system steps of an upgrade, behind one small interface so that tests can make any
// step fail.
#pragma once

#include <string>

namespace lira {

class IFileOps {
 public:
  virtual ~IFileOps() = default;
  virtual bool FileExists(const std::u16string& path) = 0;  // anything but a folder
  virtual bool DirectoryExists(const std::u16string& path) = 0;
  // Creates the folder with all missing parents; true when it exists afterwards.
  virtual bool ForceDirectories(const std::u16string& path) = 0;
  // Copies a regular file so that the destination is either the old or the whole new file.
  virtual bool CopyFile(const std::u16string& from, const std::u16string& to) = 0;
  // Never replaces an existing file at `to`.
  virtual bool RenameFile(const std::u16string& from, const std::u16string& to) = 0;
  virtual bool DeleteFile(const std::u16string& path) = 0;
  // Removes a file, or a folder with all it holds; stays on the folder's file system and never
  // follows links.
  virtual bool DeleteTree(const std::u16string& path) = 0;
  // Writes what was copied under the folder to the disk.
  virtual void Flush(const std::u16string& folder) = 0;
  // The absolute path without links, "." or ".."; empty when nothing is there.
  virtual std::u16string CanonicalPath(const std::u16string& path) = 0;
  virtual bool IsMountPoint(const std::u16string& path) = 0;
  virtual std::u16string HomeFolder() = 0;
};

class PosixFileOps : public IFileOps {
 public:
  bool FileExists(const std::u16string& path) override;
  bool DirectoryExists(const std::u16string& path) override;
  bool ForceDirectories(const std::u16string& path) override;
  bool CopyFile(const std::u16string& from, const std::u16string& to) override;
  bool RenameFile(const std::u16string& from, const std::u16string& to) override;
  bool DeleteFile(const std::u16string& path) override;
  bool DeleteTree(const std::u16string& path) override;
  void Flush(const std::u16string& folder) override;
  std::u16string CanonicalPath(const std::u16string& path) override;
  bool IsMountPoint(const std::u16string& path) override;
  std::u16string HomeFolder() override;
};

}  // namespace lira
