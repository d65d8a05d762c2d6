// "Translaction...": opens the configured translation page in the user's web browser with the
// selected text, or asks the web process for the selection when the menu did not carry it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "preview/logic/selection_request.h"

namespace lira {

// The longest text sent to the translation page, in UTF-16 code units.
inline constexpr std::size_t kTranslationMaxLength = 1024;

// What the translation needs from the preview window.
class ITranslationHost {
 public:
  virtual ~ITranslationHost() = default;
  // The configured address pattern, as configured at the moment of the call.
  virtual std::u16string TranslationUrl() const = 0;
  virtual bool OpenInBrowser(const std::u16string& address) = 0;
};

// The text as it goes into the address: its start, line breaks as blanks, encoded.
std::u16string TranslationQueryText(std::u16string_view text);

class Translator {
 public:
  Translator(ITranslationHost& host, IWebProcessChannel& webProcess);

  // Without a configured pattern nothing happens. An empty text requests the selection for
  // translation; its answer comes back through SelectionAnswerHandler.
  void TranslateText(const std::u16string& text);

 private:
  ITranslationHost& host_;
  IWebProcessChannel& webProcess_;
};

}  // namespace lira
