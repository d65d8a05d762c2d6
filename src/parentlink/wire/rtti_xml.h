// Element-level XML operations used by the property serialization and the records' overrides.
// Names compare case-sensitively; texts are UTF-16 here and UTF-8 inside pugixml.
#pragma once

#include <optional>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lira {

// An element whose content is not a single text: it has no value to read or set.
class XmlContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The first child element named `name`, or a null node.
pugi::xml_node ChildElement(pugi::xml_node node, std::u16string_view name);

// The text of the element's only child when that is a text or character-data node; nullopt
// for an element without content. Throws XmlContentError for any other content.
std::optional<std::u16string> ElementValue(pugi::xml_node element);
// Replaces the text of the only text or character-data child, or gives an empty element a text
// child. Throws XmlContentError for any other content.
void SetElementValue(pugi::xml_node element, std::u16string_view text);

void SetAttributeText(pugi::xml_node node, std::u16string_view name, std::u16string_view text);

// Follows element names split at "/" and "\" (empty pieces dropped) from `node`; an empty path
// gives `node`. A null node when some name has no child.
pugi::xml_node FindNodeByPath(pugi::xml_node node, std::u16string_view path);
// The first child element `name`, else the attribute `name`: its text, or `defaultText` when the
// text is empty or neither exists.
std::u16string ReadNamedValue(pugi::xml_node node, std::u16string_view name,
                              std::u16string_view defaultText);
// The text of the element at `path`, or `defaultText` when it is empty or missing.
std::u16string ReadPathValue(pugi::xml_node node, std::u16string_view path,
                             std::u16string_view defaultText);
// ReadPathValue with an empty default, in UTF-8 as the parser holds it: for texts of many MiB.
std::string ReadPathUtf8(pugi::xml_node node, std::u16string_view path);
// Text with a carriage return goes into a child element (created when missing), where the line
// breaks survive; otherwise an existing child element `name` receives it, else the attribute.
void WriteNamedValue(pugi::xml_node node, std::u16string_view name, std::u16string_view text);

}  // namespace lira
