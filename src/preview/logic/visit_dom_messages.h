// The selection request between the preview and the web process, and its reply.
#pragma once

#include <cstdint>

namespace lira {

// Request to the web process: argument 0 is the purpose code.
inline constexpr char kMsgVisitDom[] = "Msg_VisitDom";
// Reply: the request's arguments copied, then the selection for purposes 1 and 2.
inline constexpr char kMsgVisitDomRet[] = "Msg_VisitDomRet";

inline constexpr std::int32_t kSelectionForTranslation = 1;
inline constexpr std::int32_t kSelectionForClient = 2;

}  // namespace lira
