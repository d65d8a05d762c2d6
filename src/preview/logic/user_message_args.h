// The argument list of a message between the view and its web process: typed values by index.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace lira {

// std::monostate stands for a value of a type the preview does not read.
using UserMessageValue = std::variant<std::monostate, std::int32_t, std::u16string>;
using UserMessageArgs = std::vector<UserMessageValue>;

// The integer at index, 0 when it is missing or of another type.
std::int32_t IntAt(const UserMessageArgs& args, std::size_t index);
// The string at index, empty when it is missing or of another type.
std::u16string StringAt(const UserMessageArgs& args, std::size_t index);

}  // namespace lira
