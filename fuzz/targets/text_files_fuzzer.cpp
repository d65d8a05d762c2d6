// Base64 text with any encoding name, and text files in any encoding, read from a real file.
// Input: encoding byte, encoding-name line, then the bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_input.h"
#include "textutil/encoding.h"
#include "textutil/module_paths.h"
#include "textutil/text_files.h"

namespace {

std::string TempFile() {
  static const std::string path =
      lira::ToUtf8(lira::GetTempDir()) + "/lira_fuzz_text_" + std::to_string(getpid());
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lira;
  FuzzInput input(data, size);
  const auto encoding = static_cast<TextEncoding>(input.Byte() % 7);
  const std::u16string encodingName = FuzzText(input.Line());
  const std::string_view bytes = input.Rest();

  DecodeBase64Text(FromAnsi(bytes), encodingName);

  const std::string path = TempFile();
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) == 0 && ok) LoadTextFile(FromUtf8(path), encoding);
    std::remove(path.c_str());
  }
  return 0;
}
