// What the preview last showed: an address or file path (Url) or an HTML string (Html), never
// both. Setting one clears the other.
#pragma once

#include <string>

namespace lira {

class ShownContent {
 public:
  const std::u16string& Url() const { return url_; }
  const std::u16string& Html() const { return html_; }
  void SetUrl(std::u16string url) {
    url_ = std::move(url);
    html_.clear();
  }
  void SetHtml(std::u16string html) {
    html_ = std::move(html);
    url_.clear();
  }

 private:
  std::u16string url_;
  std::u16string html_;
};

}  // namespace lira
