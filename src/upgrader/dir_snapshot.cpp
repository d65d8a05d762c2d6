/*
 * Reads a text listing of files: the first line is the root folder, each later one a record with
 * fields split by "|". LoadFromStream decodes the bytes, splits them into lines and parses each
 * record. A malformed record is dropped and the others are kept.
 */
#include "upgrader/dir_snapshot.h"

#include <iterator>
#include <limits>
#include <optional>
#include <sstream>

#include "textutil/encoding.h"

namespace lira {
namespace {

// Decimal with an optional sign, nothing else; nullopt when malformed or out of range.
std::optional<std::int64_t> ParseDecimal(std::u16string_view s, std::int64_t lo, std::int64_t hi) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  // Empty text or a lone sign is malformed.
  if (i == s.size()) return std::nullopt;
  // Magnitudes are gathered negatively so that the lowest value fits.
  std::int64_t value = 0;
  const std::int64_t min = std::numeric_limits<std::int64_t>::min();
  for (; i < s.size(); ++i) {
    if (s[i] < u'0' || s[i] > u'9') return std::nullopt;
    const int digit = s[i] - u'0';
    // Tests for overflow before it happens. With value at -922337203685477580, a digit 8 still
    // fits and gives the lowest int64, while a 9 is refused.
    if (value < (min + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  if (!negative) {
    // The lowest value has no positive counterpart, so 9223372036854775808 is refused without a
    // minus sign.
    if (value == min) return std::nullopt;
    value = -value;
  }
  if (value < lo || value > hi) return std::nullopt;
  return value;
}

std::optional<std::int32_t> ParseInt32(std::u16string_view s) {
  const auto v = ParseDecimal(s, std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int32_t>::max());
  if (!v) return std::nullopt;
  return static_cast<std::int32_t>(*v);
}

// Keeps the low 32 bits: 4294967297 gives 1 and -1 gives 4294967295. Malformed text gives 0 and,
// unlike in ParseInt32, does not reject the record.
std::uint32_t LowWordOfInt64(std::u16string_view s) {
  const auto v = ParseDecimal(s, std::numeric_limits<std::int64_t>::min(),
                              std::numeric_limits<std::int64_t>::max());
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(v.value_or(0)));
}

bool StartsWithBytes(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::u16string DecodeSnapshotText(std::string_view bytes) {
  std::u16string text;
  bool decoded = false;
  for (const TextEncoding e : {TextEncoding::UTF8, TextEncoding::UTF16LE, TextEncoding::UTF16BE}) {
    const std::string_view bom = Preamble(e);
    if (StartsWithBytes(bytes, bom)) {
      text = DecodeText(bytes.substr(bom.size()), e);
      decoded = true;
      break;
    }
  }
  // Without a byte order mark the bytes are taken as ANSI. Either way the text ends at its first
  // NUL.
  if (!decoded) text = FromAnsi(bytes);
  const auto nul = text.find(u'\0');
  if (nul != std::u16string::npos) text.resize(nul);
  return text;
}

// CR, LF and CR LF each end a line. "a\r\n\r\nb" gives "a", "" and "b", and a break at the very
// end adds no empty line.
std::vector<std::u16string> SplitSnapshotLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

void DirSnapshot::Clear() { entries.clear(); }

void DirSnapshot::LoadFromStream(std::istream& stream) {
  // After an earlier read to the end the stream may be in a failed state, in which seekg would do
  // nothing.
  stream.clear();
  stream.seekg(0);
  const std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  const auto lines = SplitSnapshotLines(DecodeSnapshotText(bytes));
  // Returns before Clear, so a text without a root or records leaves the previous contents in
  // place.
  if (lines.size() < 2 || lines[0].empty()) return;
  Clear();
  SetRootDir(lines[0]);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (auto entry = ParseSnapshotLine(lines[i], lines[0])) entries.push_back(std::move(entry));
  }
}

// "C:\app" becomes "C:\app\", and a root that already ends in a backslash stays as it is.
void DirSnapshot::SetRootDir(std::u16string_view rootLine) {
  rootDir = rootLine;
  if (rootDir.empty() || rootDir.back() != u'\\') rootDir += u'\\';
}

std::unique_ptr<SnapshotEntry> DirSnapshot::ParseSnapshotLine(std::u16string_view line,
                                                              std::u16string_view rootLine) {
  const auto fields = SplitFields(line);
  if (fields.size() < 4) return nullptr;
  auto info = std::make_unique<SnapshotEntry>();
  // Built on the root line as read, not on rootDir with its added backslash.
  info->fileName = std::u16string(rootLine) + fields[0];
  const auto field2 = ParseInt32(fields[1]);
  if (!field2) return nullptr;
  info->field2 = *field2;
  info->field3Low = LowWordOfInt64(fields[2]);
  info->field4Low = LowWordOfInt64(fields[3]);
  if (fields.size() > 4) info->field5 = fields[4];
  // The sixth and seventh fields count only together: with exactly six, the sixth is not even
  // parsed. With seven or more, a malformed sixth drops the record.
  if (fields.size() > 6) {
    const auto field6 = ParseInt32(fields[5]);
    if (!field6) return nullptr;
    info->field6 = *field6;
    info->field7 = fields[6];
  }
  if (fields.size() > 7) info->field8 = fields[7];
  return info;
}

std::vector<std::u16string> DirSnapshot::SplitFields(std::u16string_view line) {
  // Starts with one field, so an empty line gives one empty field and "a||b" gives three.
  std::vector<std::u16string> fields(1);
  for (const char16_t c : line) {
    if (c == u'|') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

}  // namespace lira
