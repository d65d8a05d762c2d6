// Where the running program and the temporary folder are.
#pragma once

#include <string>
#include <vector>

namespace lira {

std::u16string ModuleFileName();  // /proc/self/exe
std::u16string ModuleDir();       // its folder, with a trailing "/"
std::u16string ModuleName();      // its file name without the folder

// The folders where the program looks for its data files, each with a trailing "/": its own
// folder (the build tree keeps data beside the programs), then, for a program installed in
// bin/ or libexec/lira/, the installed data folder (share/lira/) found relative to it, so that
// any install prefix works.
std::vector<std::u16string> DataDirs();
std::u16string GetTempDir();  // $TMPDIR or /tmp, no trailing "/", created if missing

}  // namespace lira
