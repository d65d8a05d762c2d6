// One request of the client for the preview's content: what the main frame is to show next.
#pragma once

#include <memory>
#include <string>

namespace lira {

struct ContentRequest {
  enum class Kind { Html, Address, Back, Forward, Reload };
  Kind kind = Kind::Html;
  std::u16string text;  // the address; empty for HTML, the history steps and reloads
  // The HTML (UTF-8) of an Html request, shared with the shown-content record.
  std::shared_ptr<const std::string> html = nullptr;
};

}  // namespace lira
