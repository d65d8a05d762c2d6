#include "preview/logic/selection_answer.h"

#include <utility>

#include "platform/files/local_file.h"
#include "preview/logic/visit_dom_messages.h"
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

SelectionAnswerHandler::SelectionAnswerHandler(ISelectionAnswerHost& host, Translator& translator,
                                               MailToText mailToText)
    : host_(host), translator_(translator), mailToText_(std::move(mailToText)) {}

void SelectionAnswerHandler::OnMessage(const std::string& name, const UserMessageArgs& args) {
  if (name != kMsgVisitDomRet || args.empty()) return;
  switch (IntAt(args, 0)) {
    case kSelectionForTranslation:
      TranslateAnswer(StringAt(args, 1));
      break;
    case kSelectionForClient:
      host_.ReportSelectedText(StringAt(args, 1));
      break;
    default:
      break;
  }
}

void SelectionAnswerHandler::TranslateAnswer(const std::u16string& selection) {
  std::u16string text = selection;
  if (text.empty()) text = Trim(mailToText_(ShownMailHtml(host_.LastContent())));
  // Never back to the web process: an empty text here would ask for the selection again.
  if (!text.empty()) translator_.TranslateText(text);
}

}  // namespace lira
