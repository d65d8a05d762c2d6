// A scratch folder for file tests, addressed by paths relative to it.
#pragma once

#include <filesystem>
#include <string>

#include "support/temp_folder.h"
#include "textutil/encoding.h"

namespace lira::test {

class TempTree {
 public:
  std::filesystem::path Path(const std::string& relative = "") const {
    return folder_.File(relative);
  }
  // The path as the upgrader takes it, with a trailing "/" for folders when asked.
  std::u16string U(const std::string& relative = "") const {
    return FromUtf8(folder_.File(relative));
  }

  void Write(const std::string& relative, const std::string& content) const {
    folder_.Write(relative, content);
  }
  std::string Read(const std::string& relative) const {
    return TempFolder::Read(folder_.File(relative));
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(Path(relative)); }

 private:
  TempFolder folder_;
};

}  // namespace lira::test
