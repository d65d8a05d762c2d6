/*
 * Makes a uniquely named folder under the system's temporary directory, writes test files into it
 * and deletes the tree on destruction.
 */
#include "temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace lira::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "htmltotext-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error_code remove_all reports a failure here instead of throwing out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::string file = path_ + "/" + std::string(name);
  // Lets name contain subfolders, as in "a/b.html", because ofstream creates none.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::ofstream(file, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

}  // namespace lira::test
