// Turning a fuzzer's bytes into the inputs of the code under test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lira {

// The fuzzer's bytes, consumed from the front.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  // One byte, 0 when none is left.
  std::uint8_t Byte();
  // Up to the next "\n" (not included), or the rest.
  std::string_view Line();
  std::string_view Rest();
  bool Empty() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// UTF-16 text from bytes: after an FF FE mark the bytes are UTF-16LE code units as they come
// (lone surrogates included), otherwise UTF-8, so that seeds stay readable.
std::u16string FuzzText(std::string_view bytes);

// The lines of bytes, split at "\n", each as FuzzText.
std::vector<std::u16string> FuzzLines(std::string_view bytes);

}  // namespace lira
