// Argument lists as they travel in a WebKitUserMessage: a GVariant tuple of int32 and string
// values.
#pragma once

#include <glib.h>

#include "preview/logic/user_message_args.h"

namespace lira {

// A new floating tuple; std::monostate entries become the empty tuple "()".
GVariant* ToVariantTuple(const UserMessageArgs& args);
// Entries of a tuple; anything that is not a tuple gives an empty list.
UserMessageArgs FromVariantTuple(GVariant* tuple);

}  // namespace lira
