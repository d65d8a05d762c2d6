// HtmlToText over any HTML, with any options, and a code table from the input or the shipped one
// (copied beside the fuzzer by the build); the text handed on in small pieces must be the text
// returned whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "html_to_text_fuzz_case.h"
#include "textutil/html_code_table.h"
#include "textutil/html_to_text.h"
#include "textutil/module_paths.h"

namespace {

const lira::HtmlCodeTable& ShippedTable() {
  static const lira::HtmlCodeTable table = [] {
    lira::HtmlCodeTable t;
    lira::AddCodeTableFile(t, lira::ModuleDir() + u"Language/HtmlCode.txt");
    return t;
  }();
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lira;
  const HtmlToTextFuzzCase c = ReadHtmlToTextFuzzCase(data, size);
  const HtmlCodeTable& table = c.ownTable ? *c.ownTable : ShippedTable();
  const std::u16string whole = HtmlToText(c.html, c.options, table);
  std::u16string pieces;
  HtmlToText(
      c.html, c.options, table, [&](std::u16string_view piece) { pieces += piece; }, 3);
  if (pieces != whole) std::abort();
  return 0;
}
