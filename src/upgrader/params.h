// Lirapatch's parameters: "-Name:value" arguments from the mail client.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lira {

class UpgradeParams {
 public:
  UpgradeParams() = default;
  // args without the program's own path.
  explicit UpgradeParams(std::span<const std::u16string> args);

  std::u16string language;       // -Lan
  std::u16string snapshotFile;   // -SnapFile
  std::u16string installFolder;  // -ToPath
  std::u16string clientExe;      // -Exe; empty unless a bare file name
  std::u16string downloadUrl;    // -DownURL

  // language, snapshotFile and installFolder are all given.
  bool HasRequired() const;
  // language is "GB" in any ASCII case.
  bool IsChinese() const;
};

// The trimmed value after the first colon of the first argument that begins with "-name:"
// (ASCII case ignored), or empty.
std::u16string ParamValue(std::span<const std::u16string> args, std::u16string_view name);

// argv[1..argc-1] as UTF-16 (argv is taken as UTF-8).
std::vector<std::u16string> ArgsFromArgv(int argc, const char* const* argv);

}  // namespace lira
