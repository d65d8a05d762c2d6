// A scratch folder for file tests, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "textutil/encoding.h"

namespace lira::test {

class TempTree {
 public:
  TempTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lira-up-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;
  ~TempTree() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  std::filesystem::path Path(const std::string& relative = "") const { return root_ / relative; }
  // The path as the upgrader takes it, with a trailing "/" for folders when asked.
  std::u16string U(const std::string& relative = "") const {
    return FromUtf8(Path(relative).string());
  }

  void Write(const std::string& relative, const std::string& content) const {
    const auto path = Path(relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(Path(relative)); }

 private:
  std::filesystem::path root_;
};

}  // namespace lira::test
