// The engine's cache: cookies, storage and cached pages of the shown mail and web-mail sites,
// so it is kept private to the user (MakePrivateFolder).
#pragma once

#include <string>

namespace lira {

// "Ondrix6_CEF" in the user's cache folder ($XDG_CACHE_HOME, else ~/.cache), no trailing "/".
std::string EngineCacheDir();

}  // namespace lira
