// A text file's characters exactly as they are, only decoded, from bytes handed over as they
// are read. Unlike LoadTextFile, which reads a list of lines and joins them with CR LF, line
// ends stay as written: a lone LF stays a lone LF.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "textutil/encoding.h"

namespace lira {

// The encoding is chosen from the file's start as LoadTextFile chooses it when given none
// (DetectTextFileEncoding); its byte-order mark is not part of the text. Malformed UTF-8 becomes
// U+FFFD (LoadTextFile would read the whole file as ASCII instead).
class TextFileDecoder {
 public:
  // expectedBytes, when known (a regular file's size), lets the text be sized once.
  explicit TextFileDecoder(std::size_t expectedBytes = 0);

  // The next bytes of the file, in any split.
  void Add(std::string_view bytes);
  // Decodes what is left and hands over the text.
  std::u16string Finish();

 private:
  void ChooseEncoding();
  // Decodes the bytes up to the last one that ends a character; keeps the rest in pending_.
  void DecodeComplete(std::string_view bytes);
  void Decode(std::string_view bytes);

  std::optional<TextEncoding> encoding_;
  std::string pending_;  // the file's start until the encoding is chosen, or a split character
  std::u16string text_;
};

}  // namespace lira
