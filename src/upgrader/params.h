// Lirapatch's parameters: "-Name:value" arguments from the mail client.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lira {

class TParams {
 public:
  TParams() = default;
  // args without the program's own path.
  explicit TParams(std::span<const std::u16string> args);

  std::u16string Lan;
  std::u16string SnapFile;
  std::u16string ToPath;
  std::u16string Exe;
  std::u16string DownURL;

  // Lan, SnapFile and ToPath are all given.
  bool HasRequired() const;
  // Lan is "GB" in any ASCII case.
  bool IsChinese() const;
};

// The trimmed value after the first colon of the first argument that begins with "-name:"
// (ASCII case ignored), or empty.
std::u16string GetParam(std::span<const std::u16string> args, std::u16string_view name);

// argv[1..argc-1] as UTF-16 (argv is taken as UTF-8).
std::vector<std::u16string> ArgsFromArgv(int argc, const char* const* argv);

}  // namespace lira
