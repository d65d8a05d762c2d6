// Scoped environment and code page for the text helper tests.
#pragma once

#include <optional>
#include <string>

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

}  // namespace lira::test
