// A report as the C API hands it to the host: UTF-8 texts and a file list that live as long as
// this object.
#pragma once

#include <string>
#include <vector>

#include "client/hosting/lira/preview.h"
#include "parentlink/wire/webmail_config.h"

namespace lira {

class ReportView {
 public:
  explicit ReportView(const ActionRecord& report);
  // The crash notice, which arrives as a window message rather than as a record.
  static ReportView Crash();
  ReportView(const ReportView&) = delete;
  ReportView& operator=(const ReportView&) = delete;
  ReportView(ReportView&&) = default;

  const lira_preview_report& Get();

 private:
  ReportView() = default;

  lira_preview_report view_{};
  std::string text_;
  std::string params_;
  std::string selection_;
  std::vector<std::string> files_;
  std::vector<const char*> filePointers_;
};

// The lines of a dropped-files list: CR LF or LF ends each; empty lines are left out.
std::vector<std::string> SplitFileList(const std::string& list);

}  // namespace lira
