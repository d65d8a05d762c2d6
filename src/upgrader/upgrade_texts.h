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
  // Run as root for no known user, nothing is started: the view after success (two lines),
  // and the hint above the address that takes the link's place after a failure.
  std::u16string_view upgradedNotStarted;
  std::u16string_view openAddressHint;
};

const UpgradeTexts& UpgradeTextsFor(bool chinese);

}  // namespace lira
