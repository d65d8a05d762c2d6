/*
 * Overrides environment variables for a scope and puts back their former state at its end; the
 * code page scope also resets the cached ANSI code page at both ends.
 */
#include "test_support.h"

#include <cstdlib>

#include "textutil/encoding.h"

namespace lira::test {

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
  // Copied before setenv, which may invalidate the pointer from getenv; an unset variable leaves
  // old_ empty, distinct from one set to "".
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

}  // namespace lira::test
