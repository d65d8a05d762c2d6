// The upgrade window's texts in its two languages.
#pragma once

#include <string_view>

namespace lira {

struct UpgradeTexts {
  std::u16string_view caption;
  std::u16string_view waiting;
  std::u16string_view failure;
  std::u16string_view downloadHint;
  std::u16string_view downloadLink;
};

const UpgradeTexts& UpgradeTextsFor(bool chinese);

}  // namespace lira
