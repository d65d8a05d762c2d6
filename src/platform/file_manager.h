// Showing a file selected in the user's file manager.
#pragma once

#include <string_view>

namespace lira {

inline constexpr const char* kFileManagerBusName = "org.freedesktop.FileManager1";
inline constexpr const char* kFileManagerObjectPath = "/org/freedesktop/FileManager1";
inline constexpr const char* kFileManagerInterface = "org.freedesktop.FileManager1";
// How long a file manager may take to answer (it may be started on demand).
inline constexpr int kFileManagerTimeoutMs = 5000;

// Asks the file manager on the session bus to show the file selected (ShowItems with the file's
// URI); when none answers, opens the containing folder with its default application. True when
// either worked.
bool ShowInFileManager(std::u16string_view path);

}  // namespace lira
