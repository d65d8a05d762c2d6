#include "parentlink/wire/rtti_object.h"

#include <optional>

#include "parentlink/wire/rtti_value_text.h"
#include "parentlink/wire/rtti_xml.h"
#include "textutil/encoding.h"
#include "textutil/str_helpers.h"

namespace lira {
namespace {

bool IsExcluded(std::u16string_view name, NameList exclude) {
  return !exclude.empty() &&
         IndexOfText(name, exclude, static_cast<int>(exclude.size()) - 1, false) >= 0;
}

void SaveProperty(const XmlRecord& object, const PropertyInfo& prop, pugi::xml_node node) {
  const std::u16string text = FormatPropertyValue(prop, prop.get(object));
  if (pugi::xml_node child = ChildElement(node, prop.name)) {
    SetElementValue(child, text);
  } else {
    SetAttributeText(node, prop.name, text);
  }
}

// A child element beats an attribute. A child without text has no value; an attribute always
// has one. A child with mixed content throws XmlContentError.
void LoadProperty(XmlRecord& object, const PropertyInfo& prop, pugi::xml_node node) {
  std::optional<std::u16string> text;
  if (pugi::xml_node child = ChildElement(node, prop.name)) {
    text = ElementValue(child);
    if (text && text->empty()) text.reset();
  } else if (pugi::xml_attribute a = node.attribute(ToUtf8(prop.name).c_str())) {
    text = FromUtf8(a.value());
  } else {
    return;  // not in the element: keeps its value
  }
  if (auto value = ParsePropertyValue(prop, text, prop.get(object))) prop.set(object, *value);
}

}  // namespace

const PropertyTable& XmlRecord::Properties() const {
  static const PropertyTable none;
  return none;
}

void XmlRecord::SaveToNode(pugi::xml_node node, NameList exclude) const {
  if (!node) return;
  for (const PropertyInfo& prop : Properties()) {
    if (!prop.get || IsExcluded(prop.name, exclude)) continue;
    try {
      SaveProperty(*this, prop, node);
    } catch (const std::exception&) {
      // This property stays unwritten; the others go on.
    }
  }
}

bool XmlRecord::LoadFromNode(pugi::xml_node node, NameList exclude) {
  if (!node || Properties().empty()) return false;
  for (const PropertyInfo& prop : Properties()) {
    if (!prop.set || !prop.get || IsExcluded(prop.name, exclude)) continue;
    try {
      LoadProperty(*this, prop, node);
    } catch (const std::exception&) {
      // This property keeps its value; the others go on.
    }
  }
  return true;
}

}  // namespace lira
