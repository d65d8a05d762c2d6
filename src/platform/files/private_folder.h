// The engine's cache: cookies, storage and cached pages of the shown mail and web-mail sites,
// so it is kept private to the user.
#pragma once

#include <string>

namespace lira {

// "Ondrix6_CEF" in the user's cache folder ($XDG_CACHE_HOME, else ~/.cache), no trailing "/".
std::string EngineCacheDir();

// Creates path with its missing parents and makes it accessible to the user alone (0700).
// False when path is not a folder owned by the user (for example a symbolic link planted by
// someone else), which must then not be used.
bool MakePrivateFolder(const std::string& path);

// Opens the folder path for use with openat when it is private enough to create files in: no
// symbolic link, owned by the user, and writable by no one else, so no one else can put or swap
// a name in it. Its mode is left alone: the folder is not ours to change. -1 otherwise.
int OpenPrivateFolder(const std::string& path);

}  // namespace lira
