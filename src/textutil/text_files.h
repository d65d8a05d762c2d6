// UTF-8 detection, text files in an encoding, Base64 and URL decoding, file URLs and
// fresh file names.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "textutil/encoding.h"

namespace lira {

// Raised by URLDecode on a malformed escape; what() is the exact message text.
class UrlDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

bool IsUTF8Bytes(std::string_view bytes);
// IsUTF8Bytes over the first min(maxBytes, size) bytes of an open file; its position is restored.
bool IsUTF8Stream(std::FILE* stream, std::size_t maxBytes);
bool IsUTF8String(std::u16string_view s);  // over the string's ANSI bytes

// How much of a file's start DetectTextFileEncoding looks at.
constexpr std::size_t kTextFileSniffBytes = 204800;
// The encoding LoadTextFile reads a file in when given none, from the file's first
// kTextFileSniffBytes: a byte-order mark (UTF-8, UTF-16 either order), else UTF-8 when the bytes
// pass IsUTF8Bytes, else ANSI.
TextEncoding DetectTextFileEncoding(std::string_view head);
// The file as a list of lines (CR LF, LF or CR end a line) joined with CR LF.
std::u16string LoadTextFile(const std::u16string& fileName, TextEncoding encoding);
bool SaveTextFile(const std::u16string& fileName, std::u16string_view text, TextEncoding encoding);
// What SaveTextFile writes, into fd (a regular file open for writing) from its position on, and
// cuts the file there. fd stays open.
bool WriteTextFile(int fd, std::u16string_view text, TextEncoding encoding);
std::u16string DecodeBase64Text(std::u16string_view text, std::u16string_view encodingName);

// Works on ANSI bytes, one per char; throws UrlDecodeError.
std::string URLDecode(std::string_view s);
std::u16string FileUrlToPath(std::u16string_view url);           // may throw UrlDecodeError
bool SameFileUrl(std::u16string_view a, std::u16string_view b);  // may throw UrlDecodeError
// Throws std::runtime_error when folder is empty or cannot be created.
std::u16string UniqueFileName(std::u16string_view folder, std::u16string_view ext);

}  // namespace lira
