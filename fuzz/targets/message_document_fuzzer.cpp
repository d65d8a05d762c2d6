// The message document from the mail client: the action, its configuration and the HTML on
// either path (CDATA, or Base64 with DirectHTMLIsCoded=1); what was read is written back.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "fuzz_input.h"
#include "parentlink/wire/message_document.h"
#include "textutil/encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lira;
  // As the block reader gives it: UTF-16 made UTF-8.
  std::string xml = ToUtf8(FuzzText({reinterpret_cast<const char*>(data), size}));
  ActionRecord action;
  ConfigRecord config;
  if (LoadMessageDocument(std::move(xml), action, &config).ok) {
    WriteMessageDocument(action, &config);
    WriteReport(action);
  }
  return 0;
}
