// The mails of the preview benchmarks, the client's window that shows them and how the screen
// tells that one is shown.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace lira::bench {

// Side of the fixed square, top left in the view, that closes every mail.
inline constexpr int kMarker = 24;

// A mail of about `bytes` bytes: paragraphs and a table of mixed text, then the marker square
// of colour `marker`. The marker can only be painted once the whole document has been parsed.
std::string MailHtml(std::size_t bytes, std::uint32_t marker);

// A mail of `pictures` pictures at `origin`, each `run` a new address, closed by the marker
// square of colour `marker`; beside the marker, at `kMarker` * 2, a last picture that the server
// paints in colour `lastPicture`.
std::string RemotePicturesHtml(const std::string& origin, int pictures, int run,
                               std::uint32_t marker, std::uint32_t lastPicture);

// A mapped white top-level window at 0,0 for the preview to fill.
Window NewParent(Display* display, int width, int height);

// Whether the marker of a view whose top left corner is at `x`,`y` of `window` has `marker`'s
// colour.
bool ShowsMarker(Display* display, Window window, int x, int y, std::uint32_t marker);

}  // namespace lira::bench
