// The C API's configuration as the preview's record, and the preview program it names.
#pragma once

#include <string>

#include "client/hosting/lira/preview.h"
#include "parentlink/wire/webmail_config.h"

namespace lira {

ConfigRecord ConfigRecordOf(const lira_preview_config& config);

// config.program, or the lirabox beside this library (a build tree) or in the helper folder
// installed with it.
std::string PreviewProgramOf(const lira_preview_config& config);

}  // namespace lira
