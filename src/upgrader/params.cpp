#include "upgrader/params.h"

#include "textutil/encoding.h"
#include "textutil/str_helpers.h"

namespace lira {

std::u16string GetParam(std::span<const std::u16string> args, std::u16string_view name) {
  std::u16string prefix = u"-";
  prefix.append(name);
  prefix += u':';
  for (const auto& arg : args) {
    if (StartsWith(prefix, arg, false)) return TextAfter(arg, u":", true, true);
  }
  return {};
}

TParams::TParams(std::span<const std::u16string> args)
    : Lan(GetParam(args, u"Lan")),
      SnapFile(GetParam(args, u"SnapFile")),
      ToPath(GetParam(args, u"ToPath")),
      Exe(GetParam(args, u"Exe")),
      DownURL(GetParam(args, u"DownURL")) {}

bool TParams::HasRequired() const { return !Lan.empty() && !SnapFile.empty() && !ToPath.empty(); }

bool TParams::IsChinese() const { return SameTextAscii(Lan, u"GB"); }

std::vector<std::u16string> ArgsFromArgv(int argc, const char* const* argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(FromUtf8(argv[i]));
  return args;
}

}  // namespace lira
