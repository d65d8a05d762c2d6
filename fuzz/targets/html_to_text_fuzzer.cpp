// HtmlToText over any HTML, with any options, and a code table from the input or the shipped one
// (copied beside the fuzzer by the build).
// Input: option byte, then (when bit 3 is set) the table text up to a NUL, then the HTML.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "textutil/encoding.h"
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
  FuzzInput input(data, size);
  const std::uint8_t flags = input.Byte();
  HtmlToTextOptions options;
  options.showLinks = flags & 1;
  options.bodyOnly = flags & 2;
  options.maxLen = (flags & 4) ? input.Byte() : 0;
  HtmlCodeTable ownTable;
  std::string_view rest = input.Rest();
  if (flags & 8) {
    const std::size_t end = rest.find('\0');
    ownTable.AddText(DecodeCodeTableBytes(rest.substr(0, end)));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  const HtmlCodeTable& table = (flags & 8) ? ownTable : ShippedTable();
  HtmlToText(FuzzText(rest), options, table);
  return 0;
}
