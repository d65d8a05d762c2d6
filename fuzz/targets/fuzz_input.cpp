/*
 * Cuts a fuzzer's bytes into pieces by moving the front of one view forward, and turns such pieces
 * into UTF-16 text. The views handed out point into the caller's buffer, which must outlive them.
 * FuzzLines runs a reader of its own over its bytes and passes each line through FuzzText.
 */
#include "fuzz_input.h"

#include "textutil/encoding.h"

namespace lira {

std::uint8_t FuzzInput::Byte() {
  if (rest_.empty()) return 0;
  const auto byte = static_cast<std::uint8_t>(rest_.front());
  rest_.remove_prefix(1);
  return byte;
}

std::string_view FuzzInput::Line() {
  const std::size_t end = rest_.find('\n');
  const std::string_view line = rest_.substr(0, end);
  // Without a newline, end + 1 would wrap to 0 and remove nothing, and the loop in FuzzLines would
  // never finish.
  rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
  return line;
}

std::string_view FuzzInput::Rest() {
  const std::string_view rest = rest_;
  rest_ = {};
  return rest;
}

std::u16string FuzzText(std::string_view bytes) {
  if (!bytes.starts_with("\xFF\xFE")) return FromUtf8(bytes);
  bytes.remove_prefix(2);
  // An odd last byte is dropped: five bytes after the mark give two units.
  std::u16string text(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                    static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
  }
  return text;
}

std::vector<std::u16string> FuzzLines(std::string_view bytes) {
  std::vector<std::u16string> lines;
  FuzzInput input(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  while (!input.Empty()) lines.push_back(FuzzText(input.Line()));
  return lines;
}

}  // namespace lira
