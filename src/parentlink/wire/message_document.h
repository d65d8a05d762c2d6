// The message document that carries an action between the mail client and the preview host:
// the document element holds a ActionRecord as attributes, an optional child element
// "ConfigItem" a ConfigRecord, and a display action's HTML sits in a child element
// "DirectHTML" (see docs/records.md).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "parentlink/wire/webmail_config.h"

namespace lira {

struct MessageLoadResult {
  // The text was one well-formed XML document and its action was read completely.
  bool ok = false;
  // A "ConfigItem" element was found and read into the configuration.
  bool hadConfig = false;
};

// Parses `xml` (UTF-8, a byte-order mark allowed; parsed in place and freed on return) and reads
// the action from the document element, then, when `config` is not null and the document element
// has a "ConfigItem" child, the configuration from that child. Each record changes only in the
// properties the document holds. Bad input never throws: a text that is not a document reads
// nothing; bad "DirectHTML" content stops the reading there (the action's properties are already
// read, the configuration is not).
MessageLoadResult LoadMessageDocument(std::string xml, ActionRecord& action, ConfigRecord* config);

// A message document for the preview host: a document element "root" with the action (and its
// "DirectHTML"), and, when `config` is given, a "ConfigItem" child with the configuration.
// nullopt when the document could not be written.
std::optional<std::u16string> WriteMessageDocument(const ActionRecord& action,
                                                   const ConfigRecord* config);

// The report text of `action`: a document element "root" with the action's 21 properties as
// attributes in declaration order (plus "DirectHTML" for a display action with HTML), without
// an XML declaration. nullopt when the document could not be written.
std::optional<std::u16string> WriteReport(const ActionRecord& action);

}  // namespace lira
