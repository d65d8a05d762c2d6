// Private copies of the shown mail in the client's temporary folder, for the engine to load by
// name. Each is created and written through one descriptor, so a link planted under its name
// cannot redirect the write, only in a folder no one else can write to, and removed when this
// object ends: they hold private mail. A crash may leave them behind.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lira {

class PrivateTempFiles {
 public:
  // Runs between a file's creation and its write: lets tests act in that window.
  using CreatedHook = std::function<void(const std::string& path)>;

  explicit PrivateTempFiles(CreatedHook created = {});
  ~PrivateTempFiles();
  PrivateTempFiles(const PrivateTempFiles&) = delete;
  PrivateTempFiles& operator=(const PrivateTempFiles&) = delete;

  // Writes text as a text file (UTF-8 with its mark) to a new ".html" file, readable by the user
  // alone, in folder; its path. Empty when folder is not private (OpenPrivateFolder) or the file
  // could not be created or written.
  std::u16string Write(const std::u16string& folder, std::u16string_view text);

 private:
  CreatedHook created_;
  std::vector<std::string> paths_;
};

}  // namespace lira
