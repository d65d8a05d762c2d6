// The machine's process list, by image name: the client to wait for and, at the end, to end.
#pragma once

#include <string_view>

namespace lira {

class IProcessTable {
 public:
  virtual ~IProcessTable() = default;
  // At least one running process matches the image name.
  virtual bool ProcessExists(std::u16string_view name) = 0;
  // Ends every matching process; true when any matched.
  virtual bool KillProcessByName(std::u16string_view name) = 0;
};

// An image name matches when it, or its file-name part, equals the name in any ASCII case.
bool ImageNameMatches(std::u16string_view image, std::u16string_view name);

// Over /proc. The image name is the file name (no folder) of /proc/PID/exe, else the first word of
// /proc/PID/cmdline. Ending is SIGKILL; processes we may not signal, and our own, are skipped.
class ProcProcessTable : public IProcessTable {
 public:
  bool ProcessExists(std::u16string_view name) override;
  bool KillProcessByName(std::u16string_view name) override;
};

}  // namespace lira
