// A cheap guess whether bytes without a byte-order mark are UTF-8: a plausibility count over
// the first few multi-byte sequences, not a validator.
#include <algorithm>
#include <vector>

#include "textutil/text_files.h"

namespace lira {
namespace {

constexpr int kEnoughEvidence = 10;

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

// Counts sequences that look whole against bytes that do not fit, and says yes when good
// outnumbers bad. Plain ASCII, a tie and input under three bytes all give false.
bool IsUTF8Bytes(std::string_view bytes) {
  if (bytes.size() < 3) return false;
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const std::size_t n = bytes.size();
  int good = 0;
  int bad = 0;
  bool highSeen = false;
  std::size_t i = 0;
  // Either count ends the scan on reaching 11, so a long text is usually judged by its beginning.
  while (i < n && good <= kEnoughEvidence && bad <= kEnoughEvidence) {
    const unsigned char b = at(i);
    if (b < 0x80) {
      ++i;
      continue;
    }
    highSeen = true;
    if ((b & 0xE0) == 0xC0) {
      // A sequence cut off by the end of the input counts neither way, since the caller may pass
      // just a file's start.
      if (i + 1 >= n) break;
      if (IsContinuation(at(i + 1))) {
        ++good;
        i += 2;
      } else {
        ++bad;
        // Only the lead byte is skipped, so the next byte is judged afresh: in C3 41 the 41 is
        // then read as ASCII.
        ++i;
      }
    } else if ((b & 0xF0) == 0xE0) {
      if (i + 2 >= n) break;
      if (IsContinuation(at(i + 1)) && IsContinuation(at(i + 2))) {
        ++good;
        i += 3;
      } else {
        ++bad;
        ++i;
      }
    } else {
      ++bad;
      ++i;
    }
  }
  return highSeen && bad < good;
}

bool IsUTF8Stream(std::FILE* stream, std::size_t maxBytes) {
  if (stream == nullptr) return false;
  const long saved = std::ftell(stream);
  if (saved < 0 || std::fseek(stream, 0, SEEK_END) != 0) return false;
  const long size = std::ftell(stream);
  // A failed ftell gives -1, which max turns into an empty head.
  std::vector<char> head(std::min(maxBytes, static_cast<std::size_t>(std::max(size, 0L))));
  std::size_t got = 0;
  if (std::fseek(stream, 0, SEEK_SET) == 0) got = std::fread(head.data(), 1, head.size(), stream);
  // A short read must not leave an end-of-file or error flag behind for the caller.
  std::clearerr(stream);
  std::fseek(stream, saved, SEEK_SET);
  return IsUTF8Bytes(std::string_view(head.data(), got));
}

bool IsUTF8String(std::u16string_view s) { return IsUTF8Bytes(ToAnsi(s)); }

}  // namespace lira
