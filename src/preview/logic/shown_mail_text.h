// The shown mail as text, which a translation sends when nothing is selected.
#pragma once

#include <string>
#include <string_view>

#include "preview/logic/shown_content.h"

namespace lira {

// The shown mail's HTML: the HTML string, else the UTF-8 text of the shown file when it is a
// regular file that exists, else empty.
std::u16string ShownMailHtml(const ShownContent& content);

// The preview's conversion of a whole mail to text for a translation: body only, no link
// targets, only as much as the translation sends (kTranslationMaxLength).
std::u16string PreviewMailText(std::u16string_view html);

}  // namespace lira
