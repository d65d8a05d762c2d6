#include "parentlink/wire/message_document.h"

#include <sstream>

#include "textutil/encoding.h"

namespace lira {
namespace {

// Line ends stay as sent, so that carriage returns in element text and character data survive
// (attribute values are still normalised as XML requires).
constexpr unsigned kParseOptions = pugi::parse_default & ~pugi::parse_eol;

// Exactly one element at the top, as every conforming XML parser demands.
pugi::xml_node DocumentElement(const pugi::xml_document& doc) {
  pugi::xml_node element;
  for (pugi::xml_node n : doc.children()) {
    if (n.type() != pugi::node_element) continue;
    if (element) return {};
    element = n;
  }
  return element;
}

}  // namespace

MessageLoadResult LoadMessageDocument(std::u16string_view xml, ActionRecord& action,
                                      ConfigRecord* config) {
  MessageLoadResult result;
  if (!xml.empty() && xml.front() == u'\uFEFF') xml.remove_prefix(1);
  // Parsed where it lies: a copy of a page of many MiB buys nothing. The buffer outlives `doc`.
  std::string utf8 = ToUtf8(xml);
  pugi::xml_document doc;
  if (!doc.load_buffer_inplace(utf8.data(), utf8.size(), kParseOptions, pugi::encoding_utf8)) {
    return result;
  }
  const pugi::xml_node root = DocumentElement(doc);
  if (!root) return result;
  try {
    action.LoadFromNode(root);
  } catch (const std::exception&) {
    return result;
  }
  if (config) {
    if (pugi::xml_node item = root.child("ConfigItem")) {
      config->LoadFromNode(item);
      result.hadConfig = true;
    }
  }
  result.ok = true;
  return result;
}

std::optional<std::u16string> WriteMessageDocument(const ActionRecord& action,
                                                   const ConfigRecord* config) {
  try {
    pugi::xml_document doc;
    doc.load_string("<root/>");
    action.SaveToNode(doc.document_element());
    if (config) config->SaveToNode(doc.document_element().append_child("ConfigItem"));
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return FromUtf8(out.str());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::u16string> WriteReport(const ActionRecord& action) {
  return WriteMessageDocument(action, nullptr);
}

}  // namespace lira
