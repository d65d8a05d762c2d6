// The user's default web browser, taken from the freedesktop scheme-handler associations
// (x-scheme-handler/http and x-scheme-handler/https) through GIO.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/process_launcher.h"

namespace lira {

// Full path of the default program for the URL scheme ("http", "https"), or empty when there is
// none or its program cannot be found.
std::u16string GetUrlHandlerExe(std::u16string_view scheme);

// GetUrlHandlerExe("http"), or "xdg-open" when that is empty.
std::u16string DefaultBrowserExe();

// Opens the address with the default handler of "https" (for "https:" addresses) or "http"
// (for all others): its command line with the address as the one argument in place of "%u"/"%U".
// Without such a handler, or when it cannot be started, DefaultBrowserExe gets the address as
// its only argument. Double quotes in the address are percent-escaped first. True when a
// program was started.
bool OpenURLInBrowser(std::u16string_view url, IProcessLauncher& launcher = SystemLauncher());

// A desktop entry's command line (its Exec value) as an argument vector with `url` as the whole
// of each "%u" or "%U" argument; other field codes are dropped and "%%" becomes "%". Empty when
// the line cannot be split or has no such argument: the address never becomes part of a longer
// argument, where a handler might hand it to a shell.
std::vector<std::string> HandlerArgv(const std::string& commandLine, const std::string& url);

}  // namespace lira
