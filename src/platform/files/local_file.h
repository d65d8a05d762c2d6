// Questions about local files that the link handling asks before it hands one to the system.
#pragma once

#include <string>
#include <string_view>

namespace lira {

// Whether `path` names a regular file (after following links); folders do not count.
bool FileExists(std::u16string_view path);

// The text from the last "." of the path's last component on, or empty.
std::u16string PathExtension(std::u16string_view path);

// Whether opening the file could start a program rather than show a document: a blocked
// extension, any execute permission bit, or a content type that runs when opened (executables,
// libraries, scripts, launchers, installers, Java archives).
bool IsProgramFile(std::u16string_view path);

}  // namespace lira
