/*
 * Maps the client's number to a rule, with the view mode taking precedence over it.
 */
#include "preview/logic/remote_content_rule.h"

namespace lira {

RemoteContentRule RemoteContentRuleFor(std::int32_t remoteContent, PreviewMode viewMode) {
  if (viewMode == PreviewMode::vmWebMail) return RemoteContentRule::Load;
  switch (remoteContent) {
    case 1:
      return RemoteContentRule::Block;
    case 2:
      return RemoteContentRule::BlockAndReport;
    // Zero, negative and unknown values all end here, so an unexpected setting does not block
    // anything.
    default:
      return RemoteContentRule::Load;
  }
}

}  // namespace lira
