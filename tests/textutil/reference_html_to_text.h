// The HTML-to-text converter as it stood before the bulk-search rewrite: the oracle that the
// differential test holds the current one to.
#pragma once

#include <string>
#include <string_view>

#include "textutil/html_code_table.h"
#include "textutil/html_to_text.h"

namespace lira::test {

std::u16string ReferenceHtmlToText(std::u16string_view html, const HtmlToTextOptions& options,
                                   const HtmlCodeTable& table);

}  // namespace lira::test
