// Scoped environment, code page and temporary folder for the text helper tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lira::test {

// Sets (or with nullopt unsets) an environment variable for the scope's life.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Makes codePage the ANSI code page for the scope's life.
class ScopedCodePage {
 public:
  explicit ScopedCodePage(int codePage);
  ~ScopedCodePage();
  ScopedCodePage(const ScopedCodePage&) = delete;
  ScopedCodePage& operator=(const ScopedCodePage&) = delete;

 private:
  ScopedEnv env_;
};

// A private temporary folder, removed with everything in it.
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
  std::string Write(std::string_view name, std::string_view bytes) const;
  static std::string Read(const std::string& path);

 private:
  std::string path_;
};

}  // namespace lira::test
