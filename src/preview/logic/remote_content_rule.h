// What the preview does with a mail's remote content (images, style sheets, fonts, media and
// frames from the network), from the client's RemoteContent setting.
#pragma once

#include <cstdint>

#include "parentlink/wire/webmail_config.h"

namespace lira {

enum class RemoteContentRule { Load, Block, BlockAndReport };

// 1 blocks, 2 blocks and reports, anything else loads. Web-mail mode always loads: the site is
// the user's own choice.
RemoteContentRule RemoteContentRuleFor(std::int32_t remoteContent, PreviewMode viewMode);

}  // namespace lira
