// What a window shows on the screen, and the user's pointer through XTest.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lira::test {

// A picture of a window, its child windows included, as 0xRRGGBB values.
class Snapshot {
 public:
  Snapshot(Display* display, Window window);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return pixels_.empty(); }
  // Pixels of `colour`, each channel within a small tolerance (anti-aliasing, colour profiles).
  long Count(std::uint32_t colour) const;
  // The longest run of `colour` in one row, and in one column.
  int WidestRun(std::uint32_t colour) const { return LongestRun(colour, true); }
  int TallestRun(std::uint32_t colour) const { return LongestRun(colour, false); }

 private:
  int LongestRun(std::uint32_t colour, bool alongRows) const;
  bool Matches(int x, int y, std::uint32_t colour) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// Moves the pointer to `x`,`y` of `window` and clicks the first button there `count` times in
// quick succession (a double click for 2).
void ClickAt(Display* display, Window window, int x, int y, int count = 1);
void MovePointer(Display* display, Window window, int x, int y);
// Types lower-case letters and digits on the keyboard, wherever the input focus is.
void TypeText(Display* display, const std::string& letters);

}  // namespace lira::test
