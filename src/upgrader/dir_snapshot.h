// The snapshot file of an update: a root line, then one "|"-separated line per file.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lira {

// One accepted snapshot line. Only fileName is used; the rest is kept as read.
struct SnapshotEntry {
  std::u16string fileName;  // the root line as written + field 1
  std::uint32_t field4Low = 0;
  std::uint32_t field3Low = 0;
  std::int32_t field2 = 0;
  std::u16string field5;
  std::int32_t field6 = 0;
  std::u16string field7;
  std::u16string field8;
};

class DirSnapshot {
 public:
  std::vector<std::unique_ptr<SnapshotEntry>> entries;
  std::u16string rootDir;  // the root line with a trailing backslash

  void Clear();
  // Reads from position 0. With fewer than 2 lines or an empty first line nothing changes.
  void LoadFromStream(std::istream& stream);
  void SetRootDir(std::u16string_view rootLine);

  // nullptr for a line to be ignored.
  static std::unique_ptr<SnapshotEntry> ParseSnapshotLine(std::u16string_view line,
                                                          std::u16string_view rootLine);
  static std::vector<std::u16string> SplitFields(std::u16string_view line);
};

// The text of a snapshot file: the encoding its byte-order mark selects, else ANSI; a NUL ends it.
std::u16string DecodeSnapshotText(std::string_view bytes);
// Lines split at CR LF, LF or CR; a last line without line end counts.
std::vector<std::u16string> SplitSnapshotLines(std::u16string_view text);

}  // namespace lira
