/*
 * Reads a window's pixels into memory for colour checks and sends it synthetic mouse and keyboard
 * input. A Snapshot is a copy taken once at construction, so a test makes a new one to see later
 * changes. Matches, Count and LongestRun share one colour tolerance, and the input functions end
 * in XSync so that the server has processed their requests on return.
 */
#include "support/display/screen.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace lira::test {
namespace {

constexpr int kTolerance = 12;

// Compares the three low bytes one by one: 0x102030 is near 0x1C2030, as 28 - 16 = 12, but not
// near 0x1D2030. A large difference in one channel can't be offset by the others.
bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift = 0; shift <= 16; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFF);
    const int cb = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(ca - cb) > kTolerance) return false;
  }
  return true;
}

}  // namespace

Snapshot::Snapshot(Display* display, Window window) {
  XWindowAttributes attributes{};
  // On failure the pixel list stays empty, so Count then returns 0.
  if (XGetWindowAttributes(display, window, &attributes) == 0) return;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return;
  width_ = attributes.width;
  height_ = attributes.height;
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      pixels_[static_cast<std::size_t>(y * width_ + x)] =
          static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
}

// The caller must keep x and y inside the snapshot; the index is not checked.
bool Snapshot::Matches(int x, int y, std::uint32_t colour) const {
  return Near(pixels_[static_cast<std::size_t>(y * width_ + x)], colour);
}

long Snapshot::Count(std::uint32_t colour) const {
  return std::count_if(pixels_.begin(), pixels_.end(),
                       [colour](std::uint32_t pixel) { return Near(pixel, colour); });
}

// A run ends at a miss and at the end of its line: hit, hit, miss, hit gives 2, and runs don't
// continue into the next row or column.
int Snapshot::LongestRun(std::uint32_t colour, bool alongRows) const {
  const int lines = alongRows ? height_ : width_;
  const int length = alongRows ? width_ : height_;
  int longest = 0;
  for (int line = 0; line < lines; ++line) {
    int run = 0;
    for (int i = 0; i < length; ++i) {
      const bool hit = alongRows ? Matches(i, line, colour) : Matches(line, i, colour);
      run = hit ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  return longest;
}

void MovePointer(Display* display, Window window, int x, int y) {
  XWarpPointer(display, 0, window, 0, 0, 0, 0, x, y);
  XSync(display, False);
}

void ClickAt(Display* display, Window window, int x, int y, int count) {
  // XTest buttons act wherever the pointer is, so it has to be in place first.
  MovePointer(display, window, x, y);
  for (int i = 0; i < count; ++i) {
    // XTest reads the last argument as a delay, and CurrentTime is 0, so repeated clicks follow at
    // once and can count as a double click.
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
  }
  XSync(display, False);
}

// Keys go to the window with the input focus. No Shift is pressed, so pass lower-case letters or
// digits, whose keysym names are the characters themselves.
void TypeText(Display* display, const std::string& letters) {
  for (const char letter : letters) {
    const KeySym symbol = XStringToKeysym(std::string(1, letter).c_str());
    const KeyCode code = XKeysymToKeycode(display, symbol);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
  }
  XSync(display, False);
}

}  // namespace lira::test
