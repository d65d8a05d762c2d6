// HTML (typically a mail body) to plain text in one forward pass over tokens: tags become line
// breaks, tabs or nothing, character references are translated, style and script blocks are
// dropped. Not a conforming HTML parser, and not meant to be.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "textutil/html_code_table.h"

namespace lira {

struct HtmlToTextOptions {
  bool showLinks = false;  // anchors become "[text target ]"
  int maxLen = 0;          // > 0: the output stops at this many characters
  bool bodyOnly = false;   // convert only from "<body" up to "</body>" when both are found
  // > 0: the conversion stops once this many characters follow the text's leading white space;
  // the result is then the trimmed start of the whole text, however large the document.
  std::size_t textLimit = 0;
};

// Loads the process-wide code table from tableFile on the first call in the process (see
// LoadCodeTableOnce) and converts. The result is trimmed; if anything fails during the
// conversion it is html unchanged.
std::u16string HtmlToText(std::u16string_view html, bool showLinks, int maxLen, bool bodyOnly,
                          const std::u16string& tableFile);

// The conversion itself, with the named references looked up in table.
std::u16string HtmlToText(std::u16string_view html, const HtmlToTextOptions& options,
                          const HtmlCodeTable& table);

// Receives the converted text in pieces, in order; together they are the trimmed result.
using HtmlTextSink = std::function<void(std::u16string_view)>;

// The conversion handing its text to sink in pieces of about pieceChars as it goes, so that a
// large document's text is never held whole. Errors are not caught: by then part of the text
// may have gone to the sink.
void HtmlToText(std::u16string_view html, const HtmlToTextOptions& options,
                const HtmlCodeTable& table, const HtmlTextSink& sink,
                std::size_t pieceChars = std::size_t{1} << 20);

}  // namespace lira
