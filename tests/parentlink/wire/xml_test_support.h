// Small helpers for building and inspecting XML elements in tests.
#pragma once

#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace lira::testing {

inline pugi::xml_node Parse(pugi::xml_document& doc, const char* xml) {
  // Without parse_eol, CR LF stays as written instead of becoming LF, so tests can compare line
  // breaks. Loading also discards what doc held before.
  doc.load_string(xml, pugi::parse_default & ~pugi::parse_eol);
  return doc.document_element();
}

inline std::string Print(const pugi::xml_node& node) {
  std::ostringstream out;
  // Raw format adds no indentation or line breaks, so the output can be compared exactly.
  node.print(out, "", pugi::format_raw);
  return out.str();
}

inline std::vector<std::string> AttributeNames(const pugi::xml_node& node) {
  std::vector<std::string> names;
  for (pugi::xml_attribute a : node.attributes()) names.emplace_back(a.name());
  return names;
}

}  // namespace lira::testing
