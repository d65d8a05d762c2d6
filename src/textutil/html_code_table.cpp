/*
 * Turns "key=value" text into a hash table of character references and keeps one such table for
 * the whole process. File bytes are decoded by their byte-order mark, split into lines and stored
 * by key. LoadCodeTableOnce searches the candidate paths and fills the shared table;
 * LoadedCodeTable then hands it out read-only, so loading has to come first for lookups to find
 * anything.
 */
#include "textutil/html_code_table.h"

#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "textutil/encoding.h"
#include "textutil/module_paths.h"
#include "textutil/str_helpers.h"

namespace lira {

void HtmlCodeTable::AddLine(std::u16string_view line) {
  std::u16string key = TextBefore(line, u"=", true, true);
  if (key.empty()) {
    return;
  }
  std::u16string value = TextAfter(line, u"=", true, true);
  // Trimming also removes a value that is just a space, so an empty result is turned back into
  // one.
  if (value.empty()) {
    value.push_back(u' ');
  }
  entries_.insert_or_assign(std::move(key), std::move(value));
}

void HtmlCodeTable::AddText(std::u16string_view text) {
  // An empty line between CR and LF has no "=" and is ignored, so either one ends a line.
  while (!text.empty()) {
    std::size_t end = text.find_first_of(u"\r\n");
    AddLine(text.substr(0, end));
    // The last line may lack a line end; going on would wrap npos + 1 to 0, remove nothing and
    // loop forever.
    if (end == std::u16string_view::npos) {
      break;
    }
    text.remove_prefix(end + 1);
  }
}

// Mixes in a whole 16-bit unit per step rather than single bytes. The unsigned product wraps
// modulo 2^64 by design.
std::size_t HtmlCodeTable::KeyHash::operator()(const std::u16string& key) const noexcept {
  std::uint64_t hash = 14695981039346656037u;
  for (char16_t unit : key) {
    hash = (hash ^ unit) * 1099511628211u;
  }
  return static_cast<std::size_t>(hash);
}

// The pointer refers to the stored value: later insertions of other keys leave it valid, but it
// must not outlive the table.
const std::u16string* HtmlCodeTable::Find(const std::u16string& key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

std::u16string DecodeCodeTableBytes(std::string_view bytes) {
  TextEncoding marked = EncodingFromPreamble(bytes);
  std::string_view bom = Preamble(marked);
  if (bom.empty()) {
    return DecodeText(bytes, TextEncoding::ANSI);
  }
  // The mark is cut off because DecodeText would keep it as U+FEFF in front of the first key.
  return DecodeText(bytes.substr(bom.size()), marked);
}

bool AddCodeTableFile(HtmlCodeTable& table, const std::u16string& path) {
  std::ifstream in(std::filesystem::path(ToUtf8(path)), std::ios::binary);
  if (!in.is_open()) return false;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  table.AddText(DecodeCodeTableBytes(bytes));
  return true;
}

// Folder and tail are joined as they are, so each folder must end with a separator. If fileName is
// itself "Language/HtmlCode.txt", two tails coincide and the duplicate is dropped.
std::vector<std::u16string> CodeTableCandidates(const std::u16string& fileName,
                                                const std::vector<std::u16string>& folders) {
  std::vector<std::u16string> candidates{fileName};
  for (const std::u16string& folder : folders) {
    for (std::u16string_view tail :
         {std::u16string_view(fileName), std::u16string_view(u"Language/HtmlCode.txt"),
          std::u16string_view(u"Sys/HtmlCode.txt")}) {
      std::u16string candidate = folder + std::u16string(tail);
      if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end()) {
        candidates.push_back(std::move(candidate));
      }
    }
  }
  return candidates;
}

std::u16string FindCodeTableFile(const std::u16string& fileName,
                                 const std::vector<std::u16string>& folders,
                                 const std::function<bool(const std::u16string&)>& fileExists) {
  for (const std::u16string& candidate : CodeTableCandidates(fileName, folders)) {
    if (fileExists(candidate)) {
      return candidate;
    }
  }
  return {};
}

namespace {

HtmlCodeTable& ProcessTable() {
  static HtmlCodeTable table;
  return table;
}

// The error_code overload makes a failed file query count as "not there" instead of throwing.
// Folders do not qualify.
bool IsExistingFile(const std::u16string& name) {
  std::error_code ec;
  return !name.empty() && std::filesystem::is_regular_file(ToUtf8(name), ec);
}

}  // namespace

// Concurrent callers wait until the first load ends. A missing file is final, but if the load
// throws, the flag stays unset and the next call tries again.
void LoadCodeTableOnce(const std::u16string& fileName) {
  static std::once_flag loaded;
  std::call_once(loaded, [&fileName] {
    const std::vector<std::u16string> folders = DataDirs();
    const std::u16string file = FindCodeTableFile(fileName, folders, IsExistingFile);
    if (file.empty()) {
      std::string looked;
      for (const std::u16string& candidate : CodeTableCandidates(fileName, folders)) {
        looked.append("\n  ").append(ToUtf8(candidate));
      }
      g_printerr(
          "%s: the code table \"%s\" was not found, so the named references only it "
          "knows become \"?\". Looked for:%s\n",
          ToUtf8(ModuleName()).c_str(), ToUtf8(fileName).c_str(), looked.c_str());
    } else if (!AddCodeTableFile(ProcessTable(), file)) {
      g_printerr(
          "%s: cannot read the code table \"%s\", so the named references only it "
          "knows become \"?\".\n",
          ToUtf8(ModuleName()).c_str(), ToUtf8(file).c_str());
    }
  });
}

const HtmlCodeTable& LoadedCodeTable() { return ProcessTable(); }

}  // namespace lira
