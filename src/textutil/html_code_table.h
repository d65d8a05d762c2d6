// The table of named character references that HtmlToText translates beyond its few built-in
// ones. It ships as a text file ("HtmlCode.txt") of "key=value" lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lira {

class HtmlCodeTable {
 public:
  // Adds one "key=value" line: both sides trimmed, an empty value stands for " ", a later key
  // replaces an earlier one. Lines without "=" or with an empty key are ignored.
  void AddLine(std::u16string_view line);
  // Adds every line of text (CR, LF or CR LF separated).
  void AddText(std::u16string_view text);
  // Value for a reference as written in HTML, e.g. "&eacute;" (exact match), or nullptr.
  const std::u16string* Find(const std::u16string& key) const;
  std::size_t Size() const { return entries_.size(); }

 private:
  // FNV-1a over the code units: the keys are a few ASCII letters, hashed once per reference.
  struct KeyHash {
    std::size_t operator()(const std::u16string& key) const noexcept;
  };
  std::unordered_map<std::u16string, std::u16string, KeyHash> entries_;
};

// Decodes a table file's bytes: a byte-order mark selects UTF-8 or UTF-16 (either order),
// otherwise the bytes are ANSI.
std::u16string DecodeCodeTableBytes(std::string_view bytes);

// Reads a table file into table; a missing or unreadable file adds nothing and gives false.
bool AddCodeTableFile(HtmlCodeTable& table, const std::u16string& path);

// Where a table file is looked for, in order: fileName (relative to the current folder), then
// for each of `folders` (the program's folder first, see DataDirs): folder + fileName,
// folder + "Language/HtmlCode.txt", folder + "Sys/HtmlCode.txt".
std::vector<std::u16string> CodeTableCandidates(const std::u16string& fileName,
                                                const std::vector<std::u16string>& folders);

// The first existing file among CodeTableCandidates; empty if none.
std::u16string FindCodeTableFile(const std::u16string& fileName,
                                 const std::vector<std::u16string>& folders,
                                 const std::function<bool(const std::u16string&)>& fileExists);

// The process-wide table: fills it from the first candidate of fileName (see FindCodeTableFile,
// with DataDirs()) once per process; every later call returns at once, whatever name it is given.
// A missing or unreadable file leaves the table empty and is told on stderr. Thread-safe.
void LoadCodeTableOnce(const std::u16string& fileName);
// The process-wide table as loaded so far (empty before LoadCodeTableOnce).
const HtmlCodeTable& LoadedCodeTable();

}  // namespace lira
