// Waiting for a file that another process makes: on the folder's inotify events, not a clock.
#pragma once

#include <chrono>
#include <filesystem>

namespace lira::test {

// True once `path` exists (created or renamed into its folder, which must exist); false when
// `timeout` passed first.
bool WaitForFile(const std::filesystem::path& path, std::chrono::milliseconds timeout);

}  // namespace lira::test
