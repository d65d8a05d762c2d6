// The file-system steps of an upgrade, behind one small interface so that tests can make any
// step fail.
#pragma once

#include <string>

namespace lira {

// A file of the update: the update folder (with a trailing "/"), and the file's name relative to
// it with "/" separators, neither absolute nor climbing out.
struct UpdateFile {
  std::u16string folder;
  std::u16string relative;
};

// The update folder may be writable by others: its files are reached without following links,
// and only regular files are taken.
class IFileOps {
 public:
  virtual ~IFileOps() = default;
  virtual bool FileExists(const std::u16string& path) = 0;  // anything but a folder
  virtual bool DirectoryExists(const std::u16string& path) = 0;
  // A regular file of the update, reached without links.
  virtual bool IsUpdateFile(const UpdateFile& file) = 0;
  // Creates the folders of file.relative under the existing folder target that are missing, each
  // with the mode of its folder in the update less set-uid, set-gid and sticky; true when they
  // all exist afterwards.
  virtual bool MakeFolders(const std::u16string& target, const UpdateFile& file) = 0;
  // Copies an update file so that the destination is either the old or the whole new file, with
  // the source's times and its mode less set-uid, set-gid and sticky.
  virtual bool CopyFile(const UpdateFile& from, const std::u16string& to) = 0;
  // Never replaces an existing file at `to`.
  virtual bool RenameFile(const std::u16string& from, const std::u16string& to) = 0;
  virtual bool DeleteFile(const std::u16string& path) = 0;
  // Removes a file, or a folder with all it holds; stays on the folder's file system and never
  // follows links, not even one put in place while it runs.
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
  bool IsUpdateFile(const UpdateFile& file) override;
  bool MakeFolders(const std::u16string& target, const UpdateFile& file) override;
  bool CopyFile(const UpdateFile& from, const std::u16string& to) override;
  bool RenameFile(const std::u16string& from, const std::u16string& to) override;
  bool DeleteFile(const std::u16string& path) override;
  bool DeleteTree(const std::u16string& path) override;
  void Flush(const std::u16string& folder) override;
  std::u16string CanonicalPath(const std::u16string& path) override;
  bool IsMountPoint(const std::u16string& path) override;
  std::u16string HomeFolder() override;
};

}  // namespace lira
