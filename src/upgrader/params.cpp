/*
 * Turns "-Name:value" arguments into the upgrade's settings. The constructor looks up each name
 * separately, so the order of different names does not matter, and one that is absent leaves its
 * field empty for HasRequired to notice.
 */
#include "upgrader/params.h"

#include "textutil/encoding.h"
#include "textutil/str_helpers.h"

namespace lira {

std::u16string ParamValue(std::span<const std::u16string> args, std::u16string_view name) {
  // The colon is part of the prefix, so a search for "Exe" matches "-exe:run" but not
  // "-ExeFile:run".
  std::u16string prefix = u"-";
  prefix.append(name);
  prefix += u':';
  for (const auto& arg : args) {
    if (StartsWith(prefix, arg, false)) return TextAfter(arg, u":", true, true);
  }
  return {};
}

namespace {

// The value when it is a bare file name, else empty: "-Exe:../x" must not start a program
// outside the installation.
std::u16string BareFileName(std::u16string value) {
  // "client" is kept; "bin/client", "." and ".." become empty.
  const bool bare = value.find(u'/') == std::u16string::npos && value != u"." && value != u"..";
  return bare ? value : std::u16string();
}

}  // namespace

UpgradeParams::UpgradeParams(std::span<const std::u16string> args)
    : language(ParamValue(args, u"Lan")),
      snapshotFile(ParamValue(args, u"SnapFile")),
      installFolder(ParamValue(args, u"ToPath")),
      clientExe(BareFileName(ParamValue(args, u"Exe"))),
      downloadUrl(ParamValue(args, u"DownURL")) {}

bool UpgradeParams::HasRequired() const {
  return !language.empty() && !snapshotFile.empty() && !installFolder.empty();
}

bool UpgradeParams::IsChinese() const { return SameTextAscii(language, u"GB"); }

std::vector<std::u16string> ArgsFromArgv(int argc, const char* const* argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(FromUtf8(argv[i]));
  return args;
}

}  // namespace lira
