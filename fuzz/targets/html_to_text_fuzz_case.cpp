/*
 * Splits a fuzzer input from front to back into options, an optional code table and the HTML, with
 * the first byte deciding which parts are present.
 */
#include "html_to_text_fuzz_case.h"

#include <string_view>

#include "fuzz_input.h"

namespace lira {

HtmlToTextFuzzCase ReadHtmlToTextFuzzCase(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::uint8_t flags = input.Byte();
  HtmlToTextFuzzCase c;
  c.options.showLinks = flags & 1;
  c.options.bodyOnly = flags & 2;
  c.options.maxLen = (flags & 4) ? input.Byte() : 0;
  std::string_view rest = input.Rest();
  if (flags & 8) {
    const std::size_t end = rest.find('\0');
    c.ownTable.emplace().AddText(DecodeCodeTableBytes(rest.substr(0, end)));
    // Without a NUL the table takes all the bytes and the HTML is empty.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  c.html = FuzzText(rest);
  return c;
}

}  // namespace lira
