// The messages between the preview and the web process that keep a mail's remote content out.
#pragma once

namespace lira {

// To the web process before each load, and as the web extensions' start data: int32 1 to block
// remote requests of the loads that follow, 0 to let them go; int32 the load's number.
inline constexpr char kMsgRemoteContent[] = "Lira_RemoteContent";
// From the web process, once per load number: int32 the load's number, string the first address
// it kept out.
inline constexpr char kMsgRemoteContentBlocked[] = "Lira_RemoteContentBlocked";

}  // namespace lira
