// Private copies of the shown mail in the client's temporary folder, for the engine to load by
// name. Each is created new under a random name and written through the one descriptor that
// created it, so a name or link planted by someone else is never written through, only in a folder
// no one else can rename or remove it in, and removed when this object ends: they hold private
// mail. A crash may leave them behind.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lira {

class PrivateTempFiles {
 public:
  // Let tests act in the moments someone else could: between choosing a name and creating the
  // file, and between creating it and writing it.
  struct Hooks {
    std::function<void(const std::string& path)> named;
    std::function<void(const std::string& path)> created;
  };

  explicit PrivateTempFiles(Hooks hooks = {});
  ~PrivateTempFiles();
  PrivateTempFiles(const PrivateTempFiles&) = delete;
  PrivateTempFiles& operator=(const PrivateTempFiles&) = delete;

  // Writes text as a text file (UTF-8 with its mark) to a new ".html" file, readable by the user
  // alone, in folder; its path. Empty when files may not be made there
  // (OpenFolderForPrivateFiles) or the file could not be created or written.
  std::u16string Write(const std::u16string& folder, std::u16string_view text);

 private:
  int Create(int dir, const std::string& folder, std::string& path) const;

  Hooks hooks_;
  std::vector<std::string> paths_;
};

}  // namespace lira
