/*
 * Reads and writes texts in a pugixml tree, converting between UTF-16 arguments and the UTF-8 that
 * the tree holds. A named value may live in a child element or in an attribute; reading and
 * writing both look for the child first, so that one finds what the other wrote. Access to an
 * element's content insists on at most one text child and throws XmlContentError otherwise.
 * Writers change the caller's tree in place.
 */
#include "parentlink/wire/rtti_xml.h"

#include "textutil/encoding.h"

namespace lira {
namespace {

bool IsText(pugi::xml_node n) {
  return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

// The UTF-8 text of the element's only text child, null for an element without content.
const char* ElementText(pugi::xml_node element) {
  pugi::xml_node first = element.first_child();
  if (!first) return nullptr;
  if (!IsText(first) || first.next_sibling()) {
    throw XmlContentError("element has other content than one text");
  }
  // Points into the tree's own storage, so it is good only while the node and its text stay
  // unchanged.
  return first.value();
}

std::u16string TextOrDefault(std::optional<std::u16string> text, std::u16string_view defaultText) {
  if (!text || text->empty()) return std::u16string(defaultText);
  return std::move(*text);
}

}  // namespace

pugi::xml_node ChildElement(pugi::xml_node node, std::u16string_view name) {
  return node.child(ToUtf8(name).c_str());
}

std::optional<std::u16string> ElementValue(pugi::xml_node element) {
  const char* text = ElementText(element);
  if (!text) return std::nullopt;
  return FromUtf8(text);
}

void SetElementValue(pugi::xml_node element, std::u16string_view text) {
  pugi::xml_node first = element.first_child();
  if (!first) {
    first = element.append_child(pugi::node_pcdata);
  } else if (!IsText(first) || first.next_sibling()) {
    throw XmlContentError("element has other content than one text");
  }
  // An existing text node is reused, so a character-data section stays one.
  first.set_value(ToUtf8(text).c_str());
}

void SetAttributeText(pugi::xml_node node, std::u16string_view name, std::u16string_view text) {
  const std::string key = ToUtf8(name);
  // Looked up first because append_attribute would add a second attribute of the same name, which
  // XML forbids.
  pugi::xml_attribute a = node.attribute(key.c_str());
  if (!a) a = node.append_attribute(key.c_str());
  a.set_value(ToUtf8(text).c_str());
}

pugi::xml_node FindNodeByPath(pugi::xml_node node, std::u16string_view path) {
  std::size_t start = 0;
  // The path "a//b" walks to a, then b. The first name without a child makes node null and stops
  // the walk.
  while (node && start <= path.size()) {
    std::size_t end = path.find_first_of(u"/\\", start);
    if (end == std::u16string_view::npos) end = path.size();
    if (end > start) node = node.child(ToUtf8(path.substr(start, end - start)).c_str());
    start = end + 1;
  }
  return node;
}

std::u16string ReadNamedValue(pugi::xml_node node, std::u16string_view name,
                              std::u16string_view defaultText) {
  // An existing but empty child gives the default at once; an attribute of the same name is then
  // not consulted.
  if (pugi::xml_node child = ChildElement(node, name)) {
    return TextOrDefault(ElementValue(child), defaultText);
  }
  if (pugi::xml_attribute a = node.attribute(ToUtf8(name).c_str())) {
    return TextOrDefault(FromUtf8(a.value()), defaultText);
  }
  return std::u16string(defaultText);
}

std::u16string ReadPathValue(pugi::xml_node node, std::u16string_view path,
                             std::u16string_view defaultText) {
  pugi::xml_node element = FindNodeByPath(node, path);
  if (!element) return std::u16string(defaultText);
  return TextOrDefault(ElementValue(element), defaultText);
}

std::string ReadPathUtf8(pugi::xml_node node, std::u16string_view path) {
  const pugi::xml_node element = FindNodeByPath(node, path);
  const char* text = element ? ElementText(element) : nullptr;
  return text ? std::string(text) : std::string();
}

void WriteNamedValue(pugi::xml_node node, std::u16string_view name, std::u16string_view text) {
  pugi::xml_node child = ChildElement(node, name);
  // Since ReadNamedValue looks at children first, the new child takes precedence over an attribute
  // of that name already on the element.
  if (!child && text.find(u'\r') != std::u16string_view::npos) {
    child = node.append_child(ToUtf8(name).c_str());
  }
  if (child) {
    SetElementValue(child, text);
  } else {
    SetAttributeText(node, name, text);
  }
}

}  // namespace lira
