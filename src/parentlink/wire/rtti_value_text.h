// The value texts of published properties, by property kind.
#pragma once

#include <optional>
#include <string>

#include "parentlink/wire/rtti_property.h"

namespace lira {

// The text a property's value is written as.
std::u16string FormatPropertyValue(const TPropertyInfo& prop, const TPropertyValue& value);

// The value read from `text` (nullopt: the source has no value; an empty attribute is a value),
// given the property's current value. nullopt when the property keeps its current value.
std::optional<TPropertyValue> ParsePropertyValue(const TPropertyInfo& prop,
                                                 const std::optional<std::u16string>& text,
                                                 const TPropertyValue& current);

}  // namespace lira
