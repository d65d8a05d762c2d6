// What the preview last showed: an address or file path (Url) or an HTML string (Html), never
// both. Setting one clears the other.
#pragma once

#include <memory>
#include <string>

namespace lira {

class ShownContent {
 public:
  const std::u16string& Url() const { return url_; }
  // UTF-8; empty while an address is shown.
  const std::string& Html() const {
    static const std::string none;
    return html_ ? *html_ : none;
  }
  void SetUrl(std::u16string url) {
    url_ = std::move(url);
    html_.reset();
  }
  // Shared with the load that shows it: a mail of many MiB is held once.
  void SetHtml(std::shared_ptr<const std::string> html) {
    html_ = std::move(html);
    url_.clear();
  }

 private:
  std::u16string url_;
  std::shared_ptr<const std::string> html_;
};

}  // namespace lira
