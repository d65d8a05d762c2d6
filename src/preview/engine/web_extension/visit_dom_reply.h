// The web process's answer to a selection request.
#pragma once

#include <glib.h>

#include <functional>
#include <string>

namespace lira {

// A selection request: the name "Msg_VisitDom" and a tuple of at least one value. Anything else
// is left to other handlers.
bool IsVisitDomRequest(const char* name, GVariant* parameters);

// The reply's arguments, as a new floating tuple: the request's values copied at their indexes
// whatever their types, then, when value 0 is the int32 1 or 2, the selected text (UTF-8) that
// readSelection gives. readSelection is not called otherwise.
GVariant* VisitDomReplyArguments(GVariant* request,
                                 const std::function<std::string()>& readSelection);

}  // namespace lira
