// The sample mails the demo shows: every *.html file in a folder, in name order.
#pragma once

#include <string>
#include <vector>

namespace lira {

struct SampleMail {
  std::string title;  // the file name without ".html"
  std::string html;   // UTF-8, as the record carries it
};

std::vector<SampleMail> LoadSampleMails(const std::string& folder);

}  // namespace lira
