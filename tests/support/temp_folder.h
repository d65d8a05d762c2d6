// A private temporary folder for a test, removed with everything in it.
#pragma once

#include <string>
#include <string_view>

namespace lira::test {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::u16string Path16() const;
  // Full path of name inside the folder.
  std::string File(std::string_view name) const;
  // Writes bytes to name inside the folder, making its parent folders, and returns its full path.
  std::string Write(std::string_view name, std::string_view bytes) const;
  // Makes the folder name inside the folder and returns its full path.
  std::string MakeFolder(std::string_view name) const;
  static std::string Read(const std::string& path);

 private:
  std::string path_;
};

}  // namespace lira::test
