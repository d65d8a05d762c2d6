// Prefix/suffix tests, delimiter cuts, table-folded search and replace, list look-up.
#include "textutil/str_helpers.h"

#include <algorithm>
#include <vector>

namespace lira {
namespace {

// The part before or after the first delimiter (an empty delimiter is never found).
std::u16string_view CutAt(std::u16string_view s, std::u16string_view delim, bool after,
                          bool emptyIfMissing) {
  // The result is a view into s, so it is valid only as long as the caller's text; CutAndTrim
  // copies it before returning.
  const std::size_t p = delim.empty() ? std::u16string_view::npos : s.find(delim);
  if (p == std::u16string_view::npos) return emptyIfMissing ? std::u16string_view{} : s;
  return after ? s.substr(p + delim.size()) : s.substr(0, p);
}

std::u16string CutAndTrim(std::u16string_view s, std::u16string_view delim, bool after, bool trimIt,
                          bool emptyIfMissing) {
  const std::u16string_view part = CutAt(s, delim, after, emptyIfMissing);
  return trimIt ? Trim(part) : std::u16string(part);
}

// 1-based position of the next occurrence at or after start, or 0.
int FindNext(std::u16string_view s, std::u16string_view sub, int start, bool caseSensitive) {
  // start must be at least 1: PosText checks this itself, but the exact search below subtracts 1
  // from it unsigned.
  if (!caseSensitive) return PosText(s, sub, start);
  const std::size_t p = s.find(sub, static_cast<std::size_t>(start - 1));
  return p == std::u16string_view::npos ? 0 : static_cast<int>(p) + 1;
}

}  // namespace

bool StartsWith(std::u16string_view prefix, std::u16string_view s, bool caseSensitive) {
  // An empty prefix never matches here, unlike with the standard starts_with.
  if (prefix.empty() || s.empty() || prefix.size() > s.size()) return false;
  const std::u16string_view head = s.substr(0, prefix.size());
  return caseSensitive ? head == prefix : SameTextAscii(head, prefix);
}

bool EndsWith(std::u16string_view suffix, std::u16string_view s, bool caseSensitive) {
  if (suffix.empty() || s.empty()) return false;
  // If s is shorter than the suffix, RightText returns all of s, which then cannot equal the
  // suffix, so no length test is needed.
  const std::u16string tail = RightText(s, static_cast<int>(suffix.size()));
  return caseSensitive ? tail == suffix : SameTextAscii(tail, suffix);
}

std::u16string RightText(std::u16string_view s, int n) {
  if (n <= 0) return {};
  const std::size_t count = static_cast<std::size_t>(n);
  return std::u16string(count >= s.size() ? s : s.substr(s.size() - count));
}

std::u16string Trim(std::u16string_view s) {
  std::size_t first = 0;
  std::size_t last = s.size();
  while (first < last && s[first] <= u' ') ++first;
  while (last > first && s[last - 1] <= u' ') --last;
  // For text that is all white space, first has reached last and the result is empty.
  return std::u16string(s.substr(first, last - first));
}

std::u16string TextBefore(std::u16string_view s, std::u16string_view delim, bool trimIt,
                          bool emptyIfMissing) {
  return CutAndTrim(s, delim, false, trimIt, emptyIfMissing);
}

std::u16string TextAfter(std::u16string_view s, std::u16string_view delim, bool trimIt,
                         bool emptyIfMissing) {
  return CutAndTrim(s, delim, true, trimIt, emptyIfMissing);
}

int PosText(std::u16string_view s, std::u16string_view sub, int start) {
  // The length test must come before the subtraction that gives lastStart, which would otherwise
  // wrap to a huge value and let the loop read past the end.
  if (sub.empty() || s.empty() || s.size() < sub.size() || start < 1) return 0;
  // The table is fetched once per search; the loops below index it directly.
  const char16_t* upper = UpperCaseTable();
  const char16_t first = upper[sub[0]];
  const std::size_t lastStart = s.size() - sub.size();
  // Searching "abcabc" for "BC" from 3: lastStart is 4, i runs from 2, and the match at i = 4
  // returns 5. A start beyond lastStart skips the loop and returns 0.
  for (std::size_t i = static_cast<std::size_t>(start - 1); i <= lastStart; ++i) {
    if (upper[s[i]] != first) continue;
    std::size_t k = 1;
    while (k < sub.size() && upper[s[i + k]] == upper[sub[k]]) ++k;
    if (k == sub.size()) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::u16string ReplaceAll(std::u16string_view source, std::u16string_view oldText,
                          std::u16string_view newText, bool caseSensitive) {
  // An empty oldText changes nothing unless source is empty too, in which case newText is the
  // result.
  if (oldText.empty()) return std::u16string(source.empty() ? newText : source);
  if (source.empty()) return {};

  // Hits are gathered first so that the result can be allocated once at its exact size.
  std::vector<std::size_t> hits;  // 0-based
  int start = 1;
  while (source.size() >= oldText.size() && static_cast<std::size_t>(start) <= source.size()) {
    const int p = FindNext(source, oldText, start, caseSensitive);
    if (p == 0) break;
    hits.push_back(static_cast<std::size_t>(p - 1));
    // The search resumes behind the match, so hits never overlap: "aaa" holds "aa" once, and the
    // final "a" is copied as it is.
    start = p + static_cast<int>(oldText.size());
  }
  if (hits.empty()) return std::u16string(source);

  std::u16string result;
  // Replacing "bc" by "x" in "abcabc" gives 6 + 2 - 4 = 4. Adding before subtracting keeps the
  // unsigned total from dipping below zero when newText is longer.
  result.reserve(source.size() + hits.size() * newText.size() - hits.size() * oldText.size());
  std::size_t copied = 0;
  for (const std::size_t hit : hits) {
    result.append(source.substr(copied, hit - copied));
    result.append(newText);
    copied = hit + oldText.size();
  }
  // Copies what follows the last hit; substr accepts a position equal to the length, so a hit at
  // the very end adds nothing.
  result.append(source.substr(copied));
  return result;
}

int IndexOfText(std::u16string_view s, std::span<const std::u16string_view> items, int high,
                bool caseSensitive) {
  // high is cut to the last valid index. An empty list or a negative high makes last negative, so
  // the loop is skipped and -1 returned.
  const int last = std::min(high, static_cast<int>(items.size()) - 1);
  for (int i = 0; i <= last; ++i) {
    const std::u16string_view item = items[static_cast<std::size_t>(i)];
    if (caseSensitive ? s == item : SameTextAscii(s, item)) return i;
  }
  return -1;
}

int HexDigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  // The letters continue from 10, so 'c' gives 2 + 10 = 12.
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace lira
