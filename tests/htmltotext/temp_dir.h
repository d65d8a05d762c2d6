// A private temporary folder for a test, removed with everything in it.
#pragma once

#include <string>
#include <string_view>

namespace lira::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // Writes bytes to name inside the folder and returns the file's full path.
  std::string Write(std::string_view name, std::string_view bytes) const;

 private:
  std::string path_;
};

}  // namespace lira::test
