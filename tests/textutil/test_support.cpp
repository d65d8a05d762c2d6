#include "test_support.h"

#include <glib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "textutil/encoding.h"

namespace lira::test {

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
  if (const char* old = std::getenv(name)) old_ = old;
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

ScopedEnv::~ScopedEnv() {
  if (old_) {
    setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedCodePage::ScopedCodePage(int codePage)
    : env_("LIRA_ANSI_CODEPAGE", std::to_string(codePage)) {
  ResetAnsiCodePageCache();
}

ScopedCodePage::~ScopedCodePage() { ResetAnsiCodePageCache(); }

TempFolder::TempFolder() {
  gchar* made = g_dir_make_tmp("textutil-XXXXXX", nullptr);
  if (made == nullptr) throw std::runtime_error("no temporary folder");
  path_ = made;
  g_free(made);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::u16string TempFolder::Path16() const { return FromUtf8(path_); }

std::string TempFolder::File(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

std::string TempFolder::Write(std::string_view name, std::string_view bytes) const {
  const std::string path = File(name);
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string TempFolder::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace lira::test
