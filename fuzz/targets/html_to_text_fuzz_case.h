// What one html_to_text fuzzer input stands for; the differential test reads the seeds too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "textutil/html_code_table.h"
#include "textutil/html_to_text.h"

namespace lira {

struct HtmlToTextFuzzCase {
  HtmlToTextOptions options;
  std::optional<HtmlCodeTable> ownTable;  // none: the shipped table
  std::u16string html;
};

// Input: option byte (bit 0 show links, 1 body only, 2 a length-limit byte follows, 3 a table
// text up to a NUL follows), then the HTML.
HtmlToTextFuzzCase ReadHtmlToTextFuzzCase(const std::uint8_t* data, std::size_t size);

}  // namespace lira
