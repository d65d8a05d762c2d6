/*
 * Makes a uniquely named folder in the system's temporary directory, reads and writes files below
 * it byte for byte, and deletes the tree on destruction.
 */
#include "support/temp_folder.h"

#include <glib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "textutil/encoding.h"

namespace lira::test {

TempFolder::TempFolder() {
  gchar* made = g_dir_make_tmp("lira-test-XXXXXX", nullptr);
  if (made == nullptr) throw std::runtime_error("no temporary folder");
  path_ = made;
  g_free(made);
}

TempFolder::~TempFolder() {
  // The error_code overload reports a failed removal here instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::u16string TempFolder::Path16() const { return FromUtf8(path_); }

std::string TempFolder::File(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

std::string TempFolder::Write(std::string_view name, std::string_view bytes) const {
  const std::string path = File(name);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The unnamed stream closes at the end of this statement, so the bytes are handed over before
  // the path is returned.
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string TempFolder::MakeFolder(std::string_view name) const {
  const std::string path = File(name);
  std::filesystem::create_directories(path);
  return path;
}

// Takes a full path, as Write returns it, not a name inside the folder. A file that cannot be
// opened reads as an empty string.
std::string TempFolder::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace lira::test
