/*
 * Turns an action record into the C structure that a host receives. The constructor converts the
 * texts that belong to the report's code into UTF-8 strings owned by the object, and Get points
 * the structure at them when it is handed out. Texts that do not belong to the code are empty
 * strings, not null.
 */
#include "client/hosting/report_view.h"

#include "textutil/encoding.h"

namespace lira {
namespace {

// The report that names the blocked address; numbered after the last action the preview knew.
constexpr int kRemoteContentBlocked = LIRA_PREVIEW_REPORT_REMOTE_CONTENT_BLOCKED;

std::u16string_view TextOf(const ActionRecord& report) {
  switch (static_cast<int>(report.DoAction)) {
    case LIRA_PREVIEW_REPORT_MAIL_LINK:
      return report.MailTo;
    case LIRA_PREVIEW_REPORT_LINK_HOVERED:
      return report.HintStr;
    case LIRA_PREVIEW_REPORT_CALLBACK:
      return report.CallbackAction;
    case kRemoteContentBlocked:
      return report.Url;
    default:
      return {};
  }
}

}  // namespace

ReportView::ReportView(const ActionRecord& report) {
  const int code = static_cast<int>(report.DoAction);
  view_.code = code;
  text_ = ToUtf8(TextOf(report));
  if (code == LIRA_PREVIEW_REPORT_CALLBACK) params_ = ToUtf8(report.CallbackParams);
  if (code == LIRA_PREVIEW_REPORT_SELECTION) selection_ = ToUtf8(report.SelectedHtml);
  if (code == LIRA_PREVIEW_REPORT_DROPPED_FILES)
    files_ = SplitFileList(ToUtf8(report.DragDropFiles));
  view_.can_go_back = report.CanPrior;
  view_.can_go_forward = report.CanNext;
}

ReportView ReportView::Crash() {
  ReportView crash;
  crash.view_.code = LIRA_PREVIEW_REPORT_CRASHED;
  return crash;
}

// The pointers are set here and not in the constructor, because moving the object can move the
// characters of a short string. The result points into this object, and another call rebuilds the
// file array.
const lira_preview_report& ReportView::Get() {
  filePointers_.clear();
  for (const std::string& file : files_) filePointers_.push_back(file.c_str());
  // The null ends the array, so a report without files still gives a valid, empty list.
  filePointers_.push_back(nullptr);
  view_.text = text_.c_str();
  view_.params = params_.c_str();
  view_.selection = selection_.c_str();
  view_.files = filePointers_.data();
  return view_;
}

std::vector<std::string> SplitFileList(const std::string& list) {
  std::vector<std::string> files;
  std::size_t start = 0;
  // "a\r\n\nb" gives "a" and "b": the first line loses its CR, the empty one is skipped, and the
  // last ends at the end of the text.
  while (start < list.size()) {
    std::size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) files.push_back(std::move(line));
    start = end + 1;
  }
  return files;
}

}  // namespace lira
