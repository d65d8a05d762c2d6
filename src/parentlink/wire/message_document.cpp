#include "parentlink/wire/message_document.h"

#include <sstream>

#include "textutil/encoding.h"

namespace lira {
namespace {

// Line ends stay as sent, so that carriage returns in element text and character data survive
// (attribute values are still normalised as XML requires).
constexpr unsigned kParseOptions = pugi::parse_default & ~pugi::parse_eol;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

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

MessageLoadResult LoadMessageDocument(std::string xml, ActionRecord& action, ConfigRecord* config) {
  MessageLoadResult result;
  const std::size_t start = xml.starts_with(kUtf8Mark) ? kUtf8Mark.size() : 0;
  // Parsed where it lies: a copy of a page of many MiB buys nothing. The buffer outlives `doc`.
  pugi::xml_document doc;
  if (!doc.load_buffer_inplace(xml.data() + start, xml.size() - start, kParseOptions,
                               pugi::encoding_utf8)) {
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
