// One request of the client for the preview's content: what the main frame is to show next.
#pragma once

#include <string>

namespace lira {

struct ContentRequest {
  enum class Kind { Html, Address, Back, Forward, Reload };
  Kind kind = Kind::Html;
  std::u16string text;  // the HTML or the address; empty for the history steps and reloads
  bool operator==(const ContentRequest&) const = default;
};

}  // namespace lira
