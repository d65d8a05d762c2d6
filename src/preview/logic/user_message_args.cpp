/*
 * Reads message arguments by index, falling back to a default instead of throwing.
 */
#include "preview/logic/user_message_args.h"

namespace lira {

std::int32_t IntAt(const UserMessageArgs& args, std::size_t index) {
  if (index >= args.size()) return 0;
  // get_if gives null when the variant holds another type, where std::get would throw.
  const auto* value = std::get_if<std::int32_t>(&args[index]);
  return value ? *value : 0;
}

std::u16string StringAt(const UserMessageArgs& args, std::size_t index) {
  if (index >= args.size()) return {};
  const auto* value = std::get_if<std::u16string>(&args[index]);
  return value ? *value : std::u16string();
}

}  // namespace lira
