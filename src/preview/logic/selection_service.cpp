/*
 * Translates given text directly, or first asks the web process for the selection and continues
 * when its answer reaches OnProcessMessage. The purpose number sent with the request comes back as
 * the answer's first argument and selects between translation and the client's report. Everything
 * outside goes through the hooks.
 */
#include "preview/logic/selection_service.h"

#include <utility>

#include "preview/logic/translation.h"
#include "preview/logic/translation_url.h"
#include "preview/logic/visit_dom_messages.h"
#include "textutil/str_helpers.h"

namespace lira {

SelectionService::SelectionService(const ConfigRecord& config, const ShownContent& shown,
                                   Hooks hooks)
    : config_(config), shown_(shown), hooks_(std::move(hooks)) {}

void SelectionService::Translate(const std::u16string& text) {
  // Checked before anything is sent, so without a translation address the web process is not asked
  // either.
  if (config_.TranslationURL.empty()) return;
  // Empty text means "use the selection". The call ends here, and TranslateAnswer later calls
  // Translate again with the text it found.
  if (text.empty()) {
    hooks_.sendToWebProcess(kMsgVisitDom, {kSelectionForTranslation});
    return;
  }
  const auto address = FormatTranslationUrl(config_.TranslationURL, TranslationQueryText(text));
  if (address) hooks_.openInBrowser(*address);
}

void SelectionService::RequestForClient() {
  hooks_.sendToWebProcess(kMsgVisitDom, {kSelectionForClient});
}

void SelectionService::OnProcessMessage(const std::string& name, const UserMessageArgs& args) {
  // Argument 0 is read next, so a message without arguments must be turned away first.
  if (name != kMsgVisitDomRet || args.empty()) return;
  switch (IntAt(args, 0)) {
    case kSelectionForTranslation:
      TranslateAnswer(StringAt(args, 1));
      break;
    case kSelectionForClient:
      hooks_.reportSelection(StringAt(args, 1));
      break;
    default:
      break;
  }
}

void SelectionService::TranslateAnswer(const std::u16string& selection) {
  std::u16string text = selection;
  // With nothing selected the whole shown mail is used. Trimming makes a mail of blanks count as
  // empty for the check below.
  if (text.empty()) text = Trim(hooks_.mailToText(ShownMailHtml(shown_)));
  // Never back to the web process: an empty text here would ask for the selection again.
  if (!text.empty()) Translate(text);
}

}  // namespace lira
