// The window on the desktop: it opens at the largest whole scale of the PC
// screen that fits the desktop, shows each picture scaled by nearest pixel
// (columns by a whole number, rows repeated to the monitor's 4:3 shape, or
// square pixels) and centred on black, toggles full screen, and tells which
// cell lies under a point of the window.
#pragma once

#include <SDL2/SDL.h>

#include <vector>

#include "console/frame.h"
#include "window/terminal_screen.h"

namespace corvan::window {

enum class PixelShape { kMonitor, kSquare };

// The size the 640x350 picture is shown at in an area of the given size:
// the largest whole scale that fits (at least 1).
void PictureSize(int area_width, int area_height, PixelShape shape, int& width, int& height);

class WindowView {
 public:
  // Opens the window; false when SDL cannot.
  bool Open(const char* title, PixelShape shape);
  ~WindowView();

  // Shows the picture: only the pixels that changed since the last one,
  // or the whole window when its size changed or whole is set (after the
  // window was exposed).
  void Show(const Frame& frame, bool whole);
  void ToggleFullScreen();
  // The cell under a window point, clamped to the screen.
  CellPosition CellAt(int x, int y) const;

 private:
  // Draws the picture's pixels in the rectangle area (picture
  // coordinates) into the window surface at the picture's place.
  void Draw(SDL_Surface* target, const SDL_Rect& area) const;

  SDL_Window* window_ = nullptr;
  PixelShape shape_ = PixelShape::kMonitor;
  Frame last_;
  // For each picture column and row, the frame column and row it shows.
  std::vector<int> source_x_;
  std::vector<int> source_y_;
  // Where the picture stands in the window, for CellAt.
  SDL_Rect placed_{0, 0, kWidth, kHeight};
};

}  // namespace corvan::window
