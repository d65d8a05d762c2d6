// Where the running program and the temporary folder are.
#pragma once

#include <string>

namespace lira {

std::u16string ModuleFileName();  // /proc/self/exe
std::u16string ModuleDir();       // its folder, with a trailing "/"
std::u16string GetTempDir();      // $TMPDIR or /tmp, no trailing "/", created if missing

}  // namespace lira
