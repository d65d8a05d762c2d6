/*
 * Recognises content-host addresses by a marker and splits them into action and parameters.
 */
#include "preview/page_callback.h"

#include "parentlink/content_host.h"

namespace lira {

bool IsContentHostAddress(std::u16string_view address) {
  return address.find(kContentHostMarker) != std::u16string_view::npos;
}

PageCallback ParsePageCallback(std::u16string_view address) {
  const auto marker = address.find(kContentHostMarker);
  // Without a marker the whole address is split, so "a?b" gives action "a" and parameters "b".
  const std::u16string_view rest = marker == std::u16string_view::npos
                                       ? address
                                       : address.substr(marker + kContentHostMarker.size());
  const auto question = rest.find(u'?');
  if (question == std::u16string_view::npos) return {std::u16string(rest), {}};
  // A "?" at the very end is a valid start for substr and gives empty parameters; later "?"
  // characters stay in them.
  return {std::u16string(rest.substr(0, question)),
          std::u16string(rest.substr(question + 1, kCallbackParamsMaxLength))};
}

}  // namespace lira
