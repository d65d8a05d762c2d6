// The engine's side of loading content into the main frame. Each call starts a load and returns
// the addresses the engine will ask about for it, as asked and as the engine spells them; empty
// when nothing was started.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lira {

// The empty page, also the address of an HTML string's document.
inline constexpr char16_t kBlankPage[] = u"about:blank";

class IContentTarget {
 public:
  virtual ~IContentTarget() = default;
  // Shows the HTML string (UTF-8) as the document of "about:blank".
  virtual std::vector<std::u16string> LoadHtml(const std::string& html) = 0;
  virtual std::vector<std::u16string> LoadUri(const std::u16string& uri) = 0;
  virtual std::vector<std::u16string> GoBack() = 0;
  virtual std::vector<std::u16string> GoForward() = 0;
  virtual std::vector<std::u16string> Reload() = 0;
  // Whether the loads that follow keep remote content out; `load` numbers the next load, so the
  // engine's word of a blocked address can be matched to it.
  virtual void SetRemoteContentBlocked(bool blocked, std::int32_t load) = 0;
};

}  // namespace lira
