// The value texts of published properties, by property kind.
#pragma once

#include <optional>
#include <string>

#include "parentlink/wire/rtti_property.h"

namespace lira {

// The text a property's value is written as.
std::u16string FormatPropertyValue(const PropertyInfo& prop, const PropertyValue& value);

// The value read from `text` (nullopt: the source has no value; an empty attribute is a value),
// given the property's current value. nullopt when the property keeps its current value.
std::optional<PropertyValue> ParsePropertyValue(const PropertyInfo& prop,
                                                const std::optional<std::u16string>& text,
                                                const PropertyValue& current);

}  // namespace lira
