// Waiting for files that another process makes: on the folder's inotify events, not a clock.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

namespace lira::test {

// True once `done` holds, asked at once and after each file made in `folder` (created or renamed
// into it); false when `timeout` passed first.
bool WaitInFolder(const std::filesystem::path& folder, const std::function<bool()>& done,
                  std::chrono::milliseconds timeout);

// True once `path` exists (its folder must exist); false when `timeout` passed first.
bool WaitForFile(const std::filesystem::path& path, std::chrono::milliseconds timeout);

}  // namespace lira::test
