/*
 * Recognises a selection request and builds the arguments of its answer. IsVisitDomRequest has to
 * pass first, because the reply code reads value 0 without checking that there is one. A request
 * (1, 7) is answered with (1, 7, text), while (5, 7) comes back unchanged.
 */
#include "preview/engine/web_extension/visit_dom_reply.h"

#include <cstring>
#include <vector>

#include "preview/logic/visit_dom_messages.h"

namespace lira {
namespace {

// Value 0 read as an integer; any other type reads as 0.
gint32 Purpose(GVariant* request) {
  GVariant* first = g_variant_get_child_value(request, 0);
  const gint32 purpose =
      g_variant_is_of_type(first, G_VARIANT_TYPE_INT32) ? g_variant_get_int32(first) : 0;
  g_variant_unref(first);
  return purpose;
}

}  // namespace

bool IsVisitDomRequest(const char* name, GVariant* parameters) {
  return name && std::strcmp(name, kMsgVisitDom) == 0 && parameters &&
         g_variant_is_of_type(parameters, G_VARIANT_TYPE_TUPLE) &&
         g_variant_n_children(parameters) > 0;
}

GVariant* VisitDomReplyArguments(GVariant* request,
                                 const std::function<std::string()>& readSelection) {
  const gsize count = g_variant_n_children(request);
  std::vector<GVariant*> values;
  values.reserve(count + 1);
  for (gsize i = 0; i < count; ++i) values.push_back(g_variant_get_child_value(request, i));
  const gint32 purpose = Purpose(request);
  if (purpose == kSelectionForTranslation || purpose == kSelectionForClient) {
    const std::string text = readSelection();
    // Bytes that are not UTF-8 are replaced, as a variant string must be valid. The new buffer
    // then belongs to the variant, which frees it.
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    values.push_back(g_variant_new_take_string(valid));
  }
  GVariant* reply = g_variant_new_tuple(values.data(), values.size());
  // The tuple holds its own reference to each copied value, so ours are dropped. The text at index
  // count was floating and the tuple took it over, so the loop stops before it.
  for (gsize i = 0; i < count; ++i) g_variant_unref(values[i]);
  return reply;
}

}  // namespace lira
