// The upgrade window's texts in its two languages.
#pragma once

#include <string_view>

namespace lira {

struct UperTexts {
  std::u16string_view Caption;
  std::u16string_view CloseApp;
  std::u16string_view Err1;
  std::u16string_view Err2;
  std::u16string_view DownLoad;
};

const UperTexts& UperTextsFor(bool chinese);

}  // namespace lira
