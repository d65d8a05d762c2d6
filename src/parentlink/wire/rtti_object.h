// Base class of the records that travel as XML: writes and reads every published property as
// an attribute (or an existing child element) of an element the caller supplies.
#pragma once

#include <pugixml.hpp>
#include <span>
#include <string_view>

#include "parentlink/wire/rtti_property.h"

namespace lira {

// Property names to leave out, compared without regard to the case of ASCII letters.
using NameList = std::span<const std::u16string_view>;

class XmlRecord {
 public:
  virtual ~XmlRecord() = default;

  // Writes every published property not in `exclude`: into a child element of that name when
  // one exists, else as an attribute. A property that fails stays unwritten; never throws.
  virtual void SaveToNode(pugi::xml_node node, NameList exclude = {}) const;
  // Reads every published property not in `exclude` that the element holds; the others keep
  // their values, and so does a property whose text does not convert. False when `node` is
  // null or the class publishes nothing. Never throws.
  virtual bool LoadFromNode(pugi::xml_node node, NameList exclude = {});

  // The class's published properties in declaration order (base classes first).
  virtual const PropertyTable& Properties() const;
};

}  // namespace lira
