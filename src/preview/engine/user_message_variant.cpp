/*
 * Turns argument lists into GVariant tuples and back, one child for each entry in the same order,
 * so an entry keeps its position even when it carries no value.
 */
#include "preview/engine/user_message_variant.h"

#include "textutil/encoding.h"

namespace lira {
namespace {

GVariant* ToVariant(const UserMessageValue& value) {
  if (const auto* number = std::get_if<std::int32_t>(&value)) return g_variant_new_int32(*number);
  if (const auto* text = std::get_if<std::u16string>(&value)) {
    return g_variant_new_string(ToUtf8(*text).c_str());
  }
  return g_variant_new_tuple(nullptr, 0);
}

UserMessageValue FromVariant(GVariant* value) {
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32)) return g_variant_get_int32(value);
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
    return FromUtf8(g_variant_get_string(value, nullptr));
  }
  // Other types, the empty tuple among them, become an entry without a value instead of being left
  // out.
  return std::monostate();
}

}  // namespace

GVariant* ToVariantTuple(const UserMessageArgs& args) {
  std::vector<GVariant*> children;
  children.reserve(args.size());
  for (const auto& value : args) children.push_back(ToVariant(value));
  // The new tuple takes over the floating children, so they are not released here; an empty list
  // gives "()".
  return g_variant_new_tuple(children.data(), children.size());
}

UserMessageArgs FromVariantTuple(GVariant* tuple) {
  UserMessageArgs args;
  if (!tuple || !g_variant_is_of_type(tuple, G_VARIANT_TYPE_TUPLE)) return args;
  const gsize count = g_variant_n_children(tuple);
  args.reserve(count);
  for (gsize i = 0; i < count; ++i) {
    // This reference is ours, and is released once the value has been copied out.
    GVariant* child = g_variant_get_child_value(tuple, i);
    args.push_back(FromVariant(child));
    g_variant_unref(child);
  }
  return args;
}

}  // namespace lira
