#include "textutil/text_file_decoder.h"

#include <utility>

#include "textutil/huge_pages.h"
#include "textutil/text_files.h"

namespace lira {
namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// How many of bytes make whole characters, so that a character split between two reads is
// decoded once the rest of it has come.
std::size_t CompleteLength(std::string_view bytes, TextEncoding e) {
  switch (e) {
    case TextEncoding::UTF8: {
      // A lead byte among the last three may still be waiting for its continuation bytes.
      for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const char c = bytes[bytes.size() - back];
        if (IsContinuationByte(c)) continue;
        return static_cast<unsigned char>(c) >= 0xC0 ? bytes.size() - back : bytes.size();
      }
      return bytes.size();
    }
    case TextEncoding::UTF16LE:
    case TextEncoding::UTF16BE:
      return bytes.size() & ~std::size_t{1};
    default:
      // No byte below "0" is part of a multi-byte character in any ANSI code page.
      for (std::size_t end = bytes.size(); end > 0; --end) {
        if (static_cast<unsigned char>(bytes[end - 1]) < 0x30) return end;
      }
      return 0;
  }
}

}  // namespace

TextFileDecoder::TextFileDecoder(std::size_t expectedBytes) {
  text_.reserve(expectedBytes);
  // Decoding a large file would otherwise spend as long in page faults as in decoding.
  AdviseHugePages(text_.data(), text_.capacity() * sizeof(char16_t));
}

void TextFileDecoder::Add(std::string_view bytes) {
  if (!encoding_ || !pending_.empty()) {
    pending_.append(bytes);
    if (!encoding_) {
      if (pending_.size() < kTextFileSniffBytes) return;
      ChooseEncoding();
    }
    DecodeComplete(std::exchange(pending_, {}));
    return;
  }
  DecodeComplete(bytes);
}

std::u16string TextFileDecoder::Finish() {
  if (!encoding_) ChooseEncoding();
  Decode(pending_);
  pending_.clear();
  return std::move(text_);
}

void TextFileDecoder::ChooseEncoding() {
  encoding_ = DetectTextFileEncoding(pending_);
  if (pending_.starts_with(Preamble(*encoding_))) pending_.erase(0, Preamble(*encoding_).size());
}

void TextFileDecoder::DecodeComplete(std::string_view bytes) {
  const std::size_t complete = CompleteLength(bytes, *encoding_);
  Decode(bytes.substr(0, complete));
  pending_.assign(bytes.substr(complete));
}

void TextFileDecoder::Decode(std::string_view bytes) {
  if (*encoding_ == TextEncoding::UTF8) {
    AppendFromUtf8(bytes, text_);
  } else {
    text_ += DecodeText(bytes, *encoding_);
  }
}

}  // namespace lira
