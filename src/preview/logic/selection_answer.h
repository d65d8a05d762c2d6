// The web process's answer to a selection request: for a translation it carries the selected
// text, or, when nothing is selected, lets the whole shown mail stand in; for the mail client
// it becomes the selection report.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "preview/logic/shown_content.h"
#include "preview/logic/translation.h"
#include "preview/logic/user_message_args.h"

namespace lira {

class ISelectionAnswerHost {
 public:
  virtual ~ISelectionAnswerHost() = default;
  virtual const ShownContent& LastContent() const = 0;
  // Reports the selection (plain text, possibly empty) to the mail client.
  virtual void ReportSelectedText(const std::u16string& text) = 0;
};

// The shown mail's HTML: the HTML string, else the UTF-8 text of the shown file when it is a
// regular file that exists, else empty.
std::u16string ShownMailHtml(const ShownContent& content);

// The preview's conversion of a whole mail to text for a translation: body only, no link
// targets, only as much as the translation sends (kTranslationMaxLength).
std::u16string PreviewMailText(std::u16string_view html);

class SelectionAnswerHandler {
 public:
  using MailToText = std::function<std::u16string(std::u16string_view html)>;

  SelectionAnswerHandler(ISelectionAnswerHost& host, Translator& translator,
                         MailToText mailToText = PreviewMailText);

  // Takes a message from the web process. Anything but a "Msg_VisitDomRet" with arguments is
  // ignored, as is an answer of an unknown purpose.
  void OnMessage(const std::string& name, const UserMessageArgs& args);

 private:
  void TranslateAnswer(const std::u16string& selection);

  ISelectionAnswerHost& host_;
  Translator& translator_;
  MailToText mailToText_;
};

}  // namespace lira
