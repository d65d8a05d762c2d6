#include "preview/logic/shown_mail_text.h"

#include "platform/files/local_file.h"
#include "preview/logic/translation.h"
#include "textutil/html_to_text.h"
#include "textutil/str_helpers.h"
#include "textutil/text_files.h"

namespace lira {

std::u16string ShownMailHtml(const ShownContent& content) {
  if (!content.Html().empty()) return FromUtf8(content.Html());
  // Regular files only: a pipe or device named by the client would block the reader.
  if (FileExists(content.Url())) return LoadTextFile(content.Url(), TextEncoding::UTF8);
  return {};
}

std::u16string PreviewMailText(std::u16string_view html) {
  try {
    LoadCodeTableOnce(u"Language/HtmlCode.txt");
  } catch (...) {
    return std::u16string(html.substr(0, kTranslationMaxLength));
  }
  // Only the start is sent to the translation page: converting more would cost memory for
  // nothing (a mail of "<hr>" makes ten times its size in text).
  return HtmlToText(html, {.bodyOnly = true, .textLimit = kTranslationMaxLength},
                    LoadedCodeTable());
}

}  // namespace lira
