/*
 * Builds test mails that carry a coloured square at a fixed spot and reads the screen to learn
 * when that square has been painted. The colour is the link between the two halves: the caller
 * passes one value to a mail builder and then polls ShowsMarker with the same value until it
 * matches. Both halves take the square's side from kMarker, so the sampled point stays inside it.
 */
#include "bench_mail.h"

#include <X11/Xutil.h>

#include <cstdio>

namespace lira::bench {

std::string MailHtml(std::size_t bytes, std::uint32_t marker) {
  std::string html =
      "<!DOCTYPE html><html><head><meta charset='utf-8'><style>td{border:1px solid #ccc}"
      "</style></head><body style='margin:0;font-family:sans-serif'>";
  int row = 0;
  // Rows are added whole, so the mail ends somewhat above `bytes`; even a tiny request gets one
  // row if it exceeds the opening markup.
  while (html.size() < bytes) {
    html += "<p>Paragraph " + std::to_string(row) +
            ": Grüße aus Köln, 来自北京的问候, Привет из Москвы. The quick brown fox jumps over "
            "the lazy dog while the mail preview lays out this text.</p><table><tr><td>" +
            std::to_string(row) + "</td><td>€ " + std::to_string(row * 7 % 1000) +
            "</td><td><a href='https://www.example.org/" + std::to_string(row) +
            "'>link</a></td></tr></table>";
    ++row;
  }
  // Exactly room for "#", six hex digits and the terminator, so `marker` has to fit in 24 bits.
  char colour[8];
  std::snprintf(colour, sizeof colour, "#%06x", marker);
  // Fixed positioning keeps the square in the view's corner although its markup comes after all
  // the rows.
  html += "<div style='position:fixed;left:0;top:0;width:" + std::to_string(kMarker) +
          "px;height:" + std::to_string(kMarker) + "px;background:" + colour +
          "'></div></body></html>";
  return html;
}

std::string RemotePicturesHtml(const std::string& origin, int pictures, int run,
                               std::uint32_t marker, std::uint32_t lastPicture) {
  // The run number is part of every picture's path, so pictures cached from an earlier run do not
  // match.
  const std::string folder = origin + "/run" + std::to_string(run) + "/";
  // The 40 px margin starts the pictures below the 24 px squares at the top.
  std::string html = "<!DOCTYPE html><html><body style='margin:0'><p style='margin-top:40px'>";
  for (int i = 0; i < pictures; ++i) {
    html += "<img width=16 height=16 src='" + folder + std::to_string(i) + ".gif'> ";
  }
  char colour[8];
  // No "#" here: the colour becomes a file name in the picture's address, as in "last/ff8040.gif".
  std::snprintf(colour, sizeof colour, "%06x", lastPicture);
  const std::string square = "position:fixed;top:0;width:" + std::to_string(kMarker) +
                             "px;height:" + std::to_string(kMarker) + "px;";
  // With a side of 24 the picture starts at x = 48, leaving a 24 px gap after the marker.
  html += "</p><img style='" + square + "left:" + std::to_string(2 * kMarker) + "px' src='" +
          folder + "last/" + colour + ".gif'>";
  std::snprintf(colour, sizeof colour, "%06x", marker);
  return html + "<div style='" + square + "left:0;background:#" + colour + "'></div></body></html>";
}

Window NewParent(Display* display, int width, int height) {
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, 0, 0xFFFFFF);
  XMapWindow(display, window);
  // Waits until the server has handled the create and map requests.
  XSync(display, False);
  return window;
}

// Samples one pixel at the square's centre, away from its edges: a view at 620,0 is read at
// 632,12.
bool ShowsMarker(Display* display, Window window, int x, int y, std::uint32_t marker) {
  XImage* image =
      XGetImage(display, window, x + kMarker / 2, y + kMarker / 2, 1, 1, AllPlanes, ZPixmap);
  // A failed read counts as not shown yet, so a polling caller simply tries again.
  if (image == nullptr) return false;
  // Keeps the low 24 bits, the width of a marker, so any higher bits cannot spoil the comparison.
  const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
  XDestroyImage(image);
  return pixel == marker;
}

}  // namespace lira::bench
