/*
 * Turns the .html files of one folder into title and text pairs, sorted by title.
 */
#include "client/demo/sample_mails.h"

#include <algorithm>
#include <filesystem>

#include "textutil/encoding.h"
#include "textutil/text_files.h"

namespace lira {

std::vector<SampleMail> LoadSampleMails(const std::string& folder) {
  std::vector<SampleMail> mails;
  std::error_code error;
  // With an error_code, a folder that can't be opened gives an end iterator, so the result is
  // empty.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const auto& path = entry.path();
    if (path.extension() != ".html") continue;
    mails.push_back(
        {path.stem().string(), ToUtf8(LoadTextFile(FromUtf8(path.string()), TextEncoding::UTF8))});
  }
  // Directory order is unspecified; titles compare as strings, so "10" precedes "2".
  std::sort(mails.begin(), mails.end(),
            [](const SampleMail& a, const SampleMail& b) { return a.title < b.title; });
  return mails;
}

}  // namespace lira
